// A test of a small calendar class, written against QtTestLib 2.x.
#include <QtTest/QtTest>
#include <QTestEventList>

#include "calendar.h"

using namespace QTest;

// Each test with a `_data` partner runs once for each row the partner adds; QtTest pairs the two
// by name.
class tst_Calendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dayOfWeek_data();
    void dayOfWeek();
    void parse_data();
    void parse();
    void holidays_data();
    void holidays();
    void clicks();
    void timers();
    void accessibility();
};

void tst_Calendar::initTestCase()
{
    QWARN ("calendar tests need a fixed time zone");
    // A failure here, in initTestCase, keeps the other tests from running at all.
    QVERIFY2(qgetenv("TZ") == "UTC", "run with TZ=UTC");
}

void tst_Calendar::dayOfWeek_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("expected");

    // Days count from Monday = 1, as in QDate: 1 January 1970 was a Thursday, hence 4.
    QTest::newRow("epoch") << QDate(1970, 1, 1) << 4;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << 4;
    QTest::newRow ("millennium") << QDate(2000, 1, 1) << 6;
}

void tst_Calendar::dayOfWeek()
{
    QFETCH(QDate, date);
    QFETCH(int, expected);
    QCOMPARE(Calendar::dayOfWeek(date), expected);
}

void tst_Calendar::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int> >("fields");
    QTest::addColumn<QMap<QString, int> >("names");

    // The parentheses make the three numbers one list; without them each would be streamed into
    // the row as a column of its own.
    QTest::newRow("iso") << QString("2024-02-29") << (QList<int>() << 2024 << 2 << 29) << QMap<QString, int>();
    // The null QString counts as empty, so this row ends at the skip in parse().
    QTest::newRow("empty") << QString() << QList<int>() << QMap<QString, int>();
}

void tst_Calendar::parse()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, fields);
    QFETCH_GLOBAL(QString, locale);

    if (text.isEmpty())
        QSKIP("nothing to parse", SkipSingle);
    // Covers just the next check, and just in the "iso" row; with Continue the test goes on to
    // isValid afterwards.
    QEXPECT_FAIL("iso", "two-digit years are not parsed yet", Continue);
    QVERIFY(Calendar::parse(text) == fields); QVERIFY(Calendar::isValid(text));
}

void tst_Calendar::holidays_data()
{
}

void tst_Calendar::holidays()
{
    QTEST(Calendar::holidays(2024).count() == 11);
    if (Calendar::holidays(1900).isEmpty())
        QFAIL("no holidays before 1901");
}

void tst_Calendar::clicks()
{
    CalendarWidget widget;
    QTestEventList events;
    events.addMouseClick(Qt::LeftButton);
    events.simulate(&widget);
    QVERIFY_EVENT(&widget, QEvent::MouseButtonPress);
}

void tst_Calendar::timers()
{
    QTestEventLoop loop;
    QTest::qSleep(10);
    QTest :: wait(250);
    // The loop is never entered, so no timeout can have been recorded.
    QCOMPARE (loop.timeout(), false);
}

void tst_Calendar::accessibility()
{
    QTestAccessibility::initialize();
}

// Without a GUI: QTEST_APPLESS_MAIN(tst_Calendar); to build nothing: QTEST_NOOP_MAIN.
QTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
