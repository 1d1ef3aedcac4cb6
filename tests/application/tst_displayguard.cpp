#include <QLoggingCategory>
#include <QTest>

#include "displayguard.h"
#include "displayguard_p.h"

using namespace DisplayGuardDetails;

Q_DECLARE_METATYPE(QVector<HeldMessage>)

// What the editor says, and when, where it can open no display. The fatal path itself ends the
// process; tests/application/nodisplay.sh runs the program for it.
class tst_DisplayGuard : public QObject
{
    Q_OBJECT

private slots:
    void noDisplayLine_data();
    void noDisplayLine();
    void meansNoDisplay_data();
    void meansNoDisplay();
    void holdsPlatformMessagesUntilReleased();
};

void tst_DisplayGuard::noDisplayLine_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("line");
    const QByteArray hint = "; start it in a desktop session, or on a virtual display with: xvfb-run -a ";
    QTest::newRow("no DISPLAY") << QByteArray("application") << QByteArray()
                                << "application: cannot open a display, as DISPLAY is not set" + hint + "application";
    QTest::newRow("empty DISPLAY") << QByteArray("./application") << QByteArray("")
                                   << "application: cannot open a display, as DISPLAY is not set" + hint
            + "./application";
    QTest::newRow("DISPLAY of no server")
        << QByteArray("/usr/bin/application") << QByteArray(":99")
        << "application: cannot open the display \":99\"" + hint + "/usr/bin/application";
    // The command must be one the user can paste into a shell.
    QTest::newRow("a name to quote") << QByteArray("/home/a b/it's/application") << QByteArray("host:1.0")
                                     << "application: cannot open the display \"host:1.0\"" + hint
            + "'/home/a b/it'\\''s/application'";
    QTest::newRow("no name") << QByteArray() << QByteArray()
                             << "application: cannot open a display, as DISPLAY is not set" + hint + "application";
}

void tst_DisplayGuard::noDisplayLine()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, line);
    QCOMPARE(DisplayGuardDetails::noDisplayLine(program, display), line);
}

static HeldMessage warning(const char *category, const char *text)
{
    return { QtWarningMsg, category, {}, 0, {}, QString::fromLatin1(text) };
}

// The toolkit's own words, as Qt 5.15 and Qt 6 give them.
static const char noPlugin[] = "This application failed to start because no Qt platform plugin could be initialized. "
                               "Reinstalling the application may fix this problem.\n\n"
                               "Available platform plugins are: minimal, offscreen, xcb.";

void tst_DisplayGuard::meansNoDisplay_data()
{
    QTest::addColumn<QVector<HeldMessage>>("held");
    QTest::addColumn<QString>("fatal");
    QTest::addColumn<bool>("noDisplay");
    const HeldMessage xcbFailed = warning("qt.qpa.xcb", "could not connect to display :99");
    const HeldMessage notLoaded
        = warning("qt.qpa.plugin", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.");
    QTest::newRow("no display") << QVector<HeldMessage> { xcbFailed, notLoaded } << QString::fromLatin1(noPlugin)
                                << true;
    QTest::newRow("DISPLAY not set") << QVector<HeldMessage> { warning("qt.qpa.xcb", "could not connect to display "),
        notLoaded } << QString::fromLatin1(noPlugin)
                                     << true;
    // A plugin that is missing or cannot be loaded: the toolkit lists the ones there are.
    QTest::newRow("unknown platform") << QVector<HeldMessage> {
        warning("qt.qpa.plugin", "Could not find the Qt platform plugin \"nosuch\" in \"\"")
    } << QString::fromLatin1(noPlugin) << false;
    QTest::newRow("broken plugin") << QVector<HeldMessage> { notLoaded } << QString::fromLatin1(noPlugin) << false;
    // The display went away later, or another fatal error during start-up.
    QTest::newRow("another fatal") << QVector<HeldMessage> { xcbFailed } << QStringLiteral("out of memory") << false;
    QTest::newRow("the words elsewhere") << QVector<HeldMessage> { warning("default", "could not connect to display") }
                                         << QString::fromLatin1(noPlugin) << false;
}

void tst_DisplayGuard::meansNoDisplay()
{
    QFETCH(QVector<HeldMessage>, held);
    QFETCH(QString, fatal);
    QFETCH(bool, noDisplay);
    QCOMPARE(DisplayGuardDetails::meansNoDisplay(held, fatal), noDisplay);
}

namespace
{

QStringList recorded;

void recorder(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    recorded << QString::fromLatin1(context.category ? context.category : "") + QStringLiteral(": ") + text;
}

Q_LOGGING_CATEGORY(xcb, "qt.qpa.xcb")
Q_LOGGING_CATEGORY(plugin, "qt.qpa.plugin")

} // namespace

// The platform plugins' messages wait, in order, while others pass at once; release hands them
// on and gives every later message straight to the handler that was there before.
void tst_DisplayGuard::holdsPlatformMessagesUntilReleased()
{
    recorded.clear();
    const QtMessageHandler testlib = qInstallMessageHandler(recorder);
    {
        DisplayGuard guard("application");
        qCWarning(xcb, "first");
        qWarning("other");
        qCWarning(plugin, "second");
        QCOMPARE(recorded, QStringList({ QStringLiteral("default: other") }));
        guard.release();
        QCOMPARE(recorded,
            QStringList({ QStringLiteral("default: other"), QStringLiteral("qt.qpa.xcb: first"),
                QStringLiteral("qt.qpa.plugin: second") }));
        qCWarning(xcb, "after");
        QCOMPARE(recorded.size(), 4);
        QCOMPARE(recorded.last(), QStringLiteral("qt.qpa.xcb: after"));
    }
    QVERIFY(qInstallMessageHandler(testlib) == &recorder);
}

QTEST_APPLESS_MAIN(tst_DisplayGuard)
#include "tst_displayguard.moc"
