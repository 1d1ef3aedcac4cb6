// A test of a small calendar class, written against QtTestLib 2.x.
#include <QtTest/QtTest>
#include <QtTestEventList>

#include "calendar.h"

using namespace QtTest;

// A data slot belongs to the test whose name it carries before _data: dayOfWeek_data() fills the
// table that dayOfWeek() reads row by row.
class tst_Calendar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dayOfWeek_data(QtTestTable &t);
    void dayOfWeek();
    void parse_data( QtTestTable & table );
    void parse();
    void holidays_data(QtTestTable &);
    void holidays();
    void clicks();
    void timers();
    void accessibility();
};

// This slot runs before the tests, and a failure here keeps them from running. An unset TZ reads
// as empty and fails too.
void tst_Calendar::initTestCase()
{
    WARN ("calendar tests need a fixed time zone");
    VERIFY2(qgetenv("TZ") == "UTC", "run with TZ=UTC");
}

void tst_Calendar::dayOfWeek_data(QtTestTable &t)
{
    // Each row below must stream its values in the order and with the types of these columns. Days
    // count from Monday as 1, so Thursday 1970-01-01 is 4 and Saturday 2000-01-01 is 6.
    t.defineElement("QDate", "date");
    t.defineElement("int", "expected");

    *t.newData("epoch") << QDate(1970, 1, 1) << 4;
    *t.newData("leap day") << QDate(2024, 2, 29) << 4;
    *t.newData ("millennium") << QDate(2000, 1, 1) << 6;
}

void tst_Calendar::dayOfWeek()
{
    // The name and type given here must match a column defined in dayOfWeek_data().
    FETCH(QDate, date);
    FETCH(int, expected);
    COMPARE(Calendar::dayOfWeek(date), expected);
}

void tst_Calendar::parse_data( QtTestTable & table )
{
    table.defineElement("QString", "text");
    table.defineElement("QList<int>", "fields");
    table.defineElement("QMap<QString, int>", "names");

    *table.newData("iso") << QString("2024-02-29") << (QList<int>() << 2024 << 2 << 29) << QMap<QString, int>();
    *table.newData("empty") << QString() << QList<int>() << QMap<QString, int>();
}

void tst_Calendar::parse()
{
    FETCH(QString, text);
    FETCH(QList<int>, fields);
    FETCH_GLOBAL(QString, locale);

    // Ends only the current row, here "empty", before its text reaches the parser.
    if (text.isEmpty())
        SKIP("nothing to parse", SkipSingle);
    // Applies to the row "iso" and to the next check only. Continue lets the test go on after that
    // expected failure, so isValid() is still checked.
    EXPECT_FAIL("iso", "two-digit years are not parsed yet", Continue);
    VERIFY(Calendar::parse(text) == fields); VERIFY (Calendar::isValid(text));
}

void tst_Calendar::holidays_data(QtTestTable &)
{
}

void tst_Calendar::holidays()
{
    TEST(Calendar::holidays(2024).count() == 11);
    if (Calendar::holidays(1900).isEmpty())
        FAIL("no holidays before 1901");
}

void tst_Calendar::clicks()
{
    CalendarWidget widget;
    QtTestEventList events;
    // The click is only recorded here; the widget receives it when simulate() replays the list.
    events.addMouseClick(Qt::LeftButton);
    events.simulate(&widget);
    VERIFY_EVENT(&widget, QEvent::MouseButtonPress);
}

void tst_Calendar::timers()
{
    QtTestEventLoop loop;
    QtTest::sleep(10);
    QtTest :: wait(250);
    // The loop was never entered, so it cannot have timed out; the two pauses above do not involve
    // it.
    COMPARE (loop.timeout(), false);
}

void tst_Calendar::accessibility()
{
    QtTestAccessibility::initialize();
}

// Without a GUI: QTTEST_APPLESS_MAIN(tst_Calendar); to build nothing: QTTEST_NOOP_MAIN.
QTTEST_MAIN(tst_Calendar)
#include "tst_calendar.moc"
