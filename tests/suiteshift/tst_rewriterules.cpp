#include "rewriterules.h"

#include <QRandomGenerator>
#include <QTest>

class tst_RewriteRules : public QObject
{
    Q_OBJECT

private slots:
    void rewriteLine_data();
    void rewriteLine();
    void migratedLinesStay_data();
    void migratedLinesStay();
    void guardsMatchPlainChain();

private:
    const RewriteRules rules;
};

void tst_RewriteRules::rewriteLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    const auto row = [](const char *name, const char *line, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(line) << QString::fromLatin1(expected);
    };

    row("data header", "void Suite::case1_data(QtTestTable &t)\n", "void Suite::case1_data()\n");
    row("data header spaced", "void parse_data ( QtTestTable & table )\n", "void parse_data ()\n");
    row("data header unnamed", "void a_data(QtTestTable&);\n", "void a_data();\n");
    row("data header by value", "void a_data(QtTestTable t)\n", "void a_data(QtTestTable t)\n");

    row("column", "    t.defineElement(\"QString\", \"input\");\n", "    QTest::addColumn<QString>(\"input\");\n");
    row("column template", "t.defineElement(\"QList<int>\", \"values\");\n",
        "QTest::addColumn<QList<int> >(\"values\");\n");
    row("column comma in type", "t.defineElement(\"QMap<QString, int>\", \"map\");\n",
        "QTest::addColumn<QMap<QString, int> >(\"map\");\n");
    row("column spaced", "tab.defineElement ( \"int\" , \"n\" ) ;\n", "QTest::addColumn<int>(\"n\") ;\n");
    row("column markers stay", "t.defineElement(\"T%2\", \"n%1\");\n", "QTest::addColumn<T%2>(\"n%1\");\n");
    row("column backslash digit", "t.defineElement(\"int\", \"a\\1\");\n", "QTest::addColumn<int>(\"a\\1\");\n");
    row("two columns", "t.defineElement(\"int\", \"a\"); t.defineElement(\"QList<int>\", \"b\");\n",
        "QTest::addColumn<int>(\"a\"); QTest::addColumn<QList<int> >(\"b\");\n");
    row("column split over lines", "t.defineElement(\"int\",\n", "t.defineElement(\"int\",\n");

    row("row", "*t.newData(\"empty\") << QString() << 0;\n", "QTest::newRow(\"empty\") << QString() << 0;\n");
    row("row spaced", "*t.newData (\"a\") << 1;\n", "QTest::newRow (\"a\") << 1;\n");
    row("row backslash digit", "*t.newData(\"a\\1b\") << 1;\n", "QTest::newRow(\"a\\1b\") << 1;\n");
    row("row ends at first quote before parenthesis", "*t.newData(\"x\") << f(\"y\");\n",
        "QTest::newRow(\"x\") << f(\"y\");\n");
    row("two rows", "*t.newData(\"a\") << 1; *u.newData (\"b\") << 2;\n",
        "QTest::newRow(\"a\") << 1; QTest::newRow (\"b\") << 2;\n");
    row("row without asterisk", "t.newData(\"a\") << 1;\n", "t.newData(\"a\") << 1;\n");

    row("namespace", "using namespace QtTest;\n", "using namespace QTest;\n");
    row("namespace no boundary", "namespace QtTestLib {\n", "namespace QTestLib {\n");
    row("namespace tab", "namespace\tQtTest {\n", "namespace\tQTest {\n");

    row("qualified", "QtTest::mouseClick(w);\n", "QTest::mouseClick(w);\n");
    row("qualified spaces of first", "QtTest ::a(); QtTest::b();\n", "QTest ::a(); QTest ::b();\n");
    row("qualified then renamed", "QtTest::sleep(10);\n", "QTest::qSleep(10);\n");
    row("include untouched", "#include <QtTest/QtTest>\n", "#include <QtTest/QtTest>\n");

    row("main", "QTTEST_MAIN(tst_A)\n", "QTEST_MAIN(tst_A)\n");
    row("appless main", "QTTEST_APPLESS_MAIN(tst_A)\n", "QTEST_APPLESS_MAIN(tst_A)\n");
    row("noop main", "QTTEST_NOOP_MAIN\n", "QTEST_NOOP_MAIN\n");
    row("event loop", "QtTestEventLoop loop;\n", "QTestEventLoop loop;\n");
    row("event list", "QtTestEventList events;\n", "QTestEventList events;\n");
    row("accessibility", "QtTestAccessibility::init();\n", "QTestAccessibility::init();\n");
    row("wait", "QTest::wait(250);\n", "QTest::qWait(250);\n");
    row("rename ignores boundaries", "QtTest::waitFor(x)\n", "QTest::qWaitFor(x)\n");

    row("verify", "VERIFY(a);\n", "QVERIFY(a);\n");
    row("verify spaces of first", "VERIFY(a); VERIFY (b);\n", "QVERIFY(a); QVERIFY(b);\n");
    row("compare spaced", "COMPARE (a, b);\n", "QCOMPARE (a, b);\n");
    row("verify2", "VERIFY2(ok, \"why\");\n", "QVERIFY2(ok, \"why\");\n");
    row("verify event", "VERIFY_EVENT(&w, e);\n", "QVERIFY_EVENT(&w, e);\n");
    row("fail", "FAIL(\"no\");\n", "QFAIL(\"no\");\n");
    row("expect fail", "EXPECT_FAIL(x);\n", "QEXPECT_FAIL(x);\n");
    row("fetch", "FETCH(int, n);\n", "QFETCH(int, n);\n");
    row("fetch global", "FETCH_GLOBAL(int, n);\n", "QFETCH_GLOBAL(int, n);\n");
    row("skip", "SKIP(\"later\", SkipAll);\n", "QSKIP(\"later\", SkipAll);\n");
    row("test", "TEST(a, \"b\");\n", "QTEST(a, \"b\");\n");
    row("warn", "WARN(\"w\");\n", "QWARN(\"w\");\n");
    row("macro without parenthesis", "int VERIFY = 1;\n", "int VERIFY = 1;\n");
    row("macro inside a word", "MYVERIFY(a);\n", "MYVERIFY(a);\n");
    row("macro after underscore", "DO_VERIFY(a);\n", "DO_VERIFY(a);\n");
    row("macro in comment and string", "// VERIFY(x) \"COMPARE(a, b)\"\n", "// QVERIFY(x) \"QCOMPARE(a, b)\"\n");

    row("no line end", "VERIFY(a);", "QVERIFY(a);");
    row("lone carriage return kept", "VERIFY(a);\r", "QVERIFY(a);\r");
    row("latin-1 bytes", "VERIFY(\"\xe9\xff\");\n", "QVERIFY(\"\xe9\xff\");\n");
    row("everything at once", "QtTest::sleep(1); VERIFY(x); COMPARE(a,b); QtTestEventLoop l;\n",
        "QTest::qSleep(1); QVERIFY(x); QCOMPARE(a,b); QTestEventLoop l;\n");

    QTest::newRow("nul byte") << QString::fromLatin1("VERIFY(a\0b);\n", 13)
                              << QString::fromLatin1("QVERIFY(a\0b);\n", 14);
}

void tst_RewriteRules::rewriteLine()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);

    QString guarded = line;
    rules.rewriteLine(guarded);
    QCOMPARE(guarded, expected);

    QString unguarded = line;
    rules.rewriteLineUnguarded(unguarded);
    QCOMPARE(unguarded, expected);

    const QByteArray bytes = line.toLatin1();
    if (!RewriteRules::mayChange(bytes.constData(), bytes.size())) {
        QCOMPARE(expected, line);
    }
}

void tst_RewriteRules::migratedLinesStay_data()
{
    QTest::addColumn<QString>("line");
    for (const char *line : {"void Suite::case1_data()\n", "QTest::addColumn<QList<int> >(\"values\");\n",
                             "QTest::newRow(\"a\\1b\") << 1;\n", "using namespace QTest;\n",
                             "QTest::qSleep(10); QTest::qWait(5);\n", "QTEST_MAIN(tst_A)\n",
                             "QTEST_APPLESS_MAIN(tst_A)\n", "QTestEventLoop l; QTestEventList e;\n",
                             "QVERIFY(a); QVERIFY2(a, b); QCOMPARE(a, b); QSKIP(s, SkipAll);\n",
                             "QVERIFY_EVENT(a); QEXPECT_FAIL(x); QFETCH(int, n); QFETCH_GLOBAL(int, g);\n",
                             "QTEST(a, \"b\"); QWARN(\"w\"); QFAIL(\"f\");\n", "#include <QtTest/QtTest>\n"}) {
        QTest::newRow(line) << QString::fromLatin1(line);
    }
}

void tst_RewriteRules::migratedLinesStay()
{
    QFETCH(QString, line);
    QString rewritten = line;
    rules.rewriteLine(rewritten);
    QCOMPARE(rewritten, line);
}

// Lines built from fragments of every rule, glued by random separators, so that matches
// overlap, repeat and are cut in every way; the guarded rules and the byte test must agree
// with the plain chain on all of them.
void tst_RewriteRules::guardsMatchPlainChain()
{
    static const char *const fragments[] = {
        "QtTest", "QTest", "::", " :: ", "namespace", "_data", "(", ")", "QtTestTable", "&", " t",
        "t.", ".defineElement", "\"QList<int>\"", "\"int\"", ", ", "\"", "*", "*t", ".newData",
        "VERIFY", "VERIFY2", "VERIFY_EVENT", "FAIL", "EXPECT_FAIL", "FETCH", "FETCH_GLOBAL",
        "COMPARE", "SKIP", "TEST", "WARN", "QTTEST_MAIN", "QTTEST_APPLESS_MAIN", "QTTEST_NOOP_MAIN",
        "QtTestEventLoop", "QtTestEventList", "QtTestAccessibility", "sleep", "wait", "Q", "_",
        "x", "%1", "\\1", " ", "\t", "<", ">", ";", "\r", "\xe9", "//",
    };
    const int fragmentCount = int(sizeof(fragments) / sizeof(fragments[0]));

    QRandomGenerator random(20261231);
    for (int round = 0; round < 200000; ++round) {
        QString line;
        const int pieces = random.bounded(1, 12);
        for (int piece = 0; piece < pieces; ++piece) {
            line += QString::fromLatin1(fragments[random.bounded(fragmentCount)]);
        }
        if (random.bounded(2)) {
            line += QLatin1Char('\n');
        }

        QString guarded = line;
        rules.rewriteLine(guarded);
        QString unguarded = line;
        rules.rewriteLineUnguarded(unguarded);
        if (guarded != unguarded) {
            QFAIL(qPrintable(QStringLiteral("line %1: guarded %2, plain %3").arg(line, guarded, unguarded)));
        }
        const QByteArray bytes = line.toLatin1();
        if (!RewriteRules::mayChange(bytes.constData(), bytes.size()) && unguarded != line) {
            QFAIL(qPrintable(QStringLiteral("line %1 changed although no rule may touch it").arg(line)));
        }
    }
}

QTEST_GUILESS_MAIN(tst_RewriteRules)
#include "tst_rewriterules.moc"
