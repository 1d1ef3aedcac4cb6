/*
 * Checks the line rewriting against hand-written expected lines and against a reference chain of
 * QRegExp rules. The byte-class, hostile-shape and generated-line tests build Latin-1 lines, hand
 * them to differenceFromReference and fail with the text it returns. The table test puts each
 * expected line to both the rules and the reference, so that neither can drift from the table
 * unnoticed. The last test leaves rewriting aside and searches a line of more than 2^31 bytes
 * through LinePatterns directly.
 */
#include "linepatterns.h"
#include "matchcheck.h"
#include "referencerules.h"
#include "rewriterules.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <QRegExp>
#include <QScopeGuard>
#include <QTest>

#include <cstring>
#include <string>
#include <string_view>

#include <sys/mman.h>

class tst_RewriteRules : public QObject
{
    Q_OBJECT

private slots:
    void rewriteLine_data();
    void rewriteLine();
    void migratedLinesStay_data();
    void migratedLinesStay();
    void byteClasses_data();
    void byteClasses();
    void hostileShapes_data();
    void hostileShapes();
    void generatedLines_data();
    void generatedLines();
    void lineLongerThanInt();

private:
    QString differenceFromReference(const QByteArray &line) const;

    // Both are built once with the test object and then shared by the rows of all tests.
    const RewriteRules rules;
    const ReferenceRules reference;
};

// Points into the array's own buffer without a copy, so the array must outlive the view. The
// explicit length keeps NUL bytes inside the line.
static std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Empty when the program's rules treat the Latin-1 line exactly as the QRegExp chain does:
// every search of every pattern, the rewritten line, and the byte test.
QString tst_RewriteRules::differenceFromReference(const QByteArray &line) const
{
    // An empty result means that the searches agree. Any other text is returned at once, and the
    // rewritten line is not compared.
    const std::string matches = firstMatchDifference(reference, view(line));
    if (!matches.empty()) {
        return QString::fromStdString(matches);
    }
    // Qt 5's fromLatin1(QByteArray) stops at a NUL byte.
    const QString text = QString::fromLatin1(line.constData(), line.size());
    // The reference rewrites in place, so it gets a copy; the untouched text is still needed to
    // tell whether anything changed.
    QString expected = text;
    reference.rewriteLine(expected);
    std::string newLine;
    const bool changed = rules.rewriteLine(view(line), newLine);
    // newLine counts only when rewriteLine returned true; otherwise the line itself stands as the
    // result.
    const QString actual = changed ? QString::fromLatin1(newLine.data(), qsizetype(newLine.size())) : text;
    // The second half checks the flag on its own: a rule that reports a change but yields the same
    // text passes the first comparison and fails this one.
    if (actual != expected || changed != (expected != text)) {
        // The arg() with several strings fills all places in one pass. Chained calls would take a
        // "%1" inside the tested line, which the generated pieces do contain, for a place to fill.
        return QStringLiteral("line %1: QRegExp chain %2, rules %3 (changed: %4)")
            .arg(text, expected, actual, changed ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    // The byte test may err in one direction only: true for a line that stays as it is costs
    // nothing, but false for a line that changes would mean a lost rewrite for a caller that
    // relies on it.
    if (changed && !RewriteRules::mayChange(line.constData(), line.size())) {
        return QStringLiteral("line %1 changed although no rule may touch it").arg(text);
    }
    return QString();
}

// A row with two equal texts states that the line must be left alone, and that the rules must
// report no change.
void tst_RewriteRules::rewriteLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    // Decoding as Latin-1 turns each byte into one character, so "\xe9" survives the way back to
    // bytes. The C strings end at the first NUL, which is why the "nul byte" row is added without
    // this helper.
    const auto row = [](const char *name, const char *line, const char *expected) {
        QTest::newRow(name) << QString::fromLatin1(line) << QString::fromLatin1(expected);
    };

    row("data header", "void Suite::case1_data(QtTestTable &t)\n", "void Suite::case1_data()\n");
    row("data header spaced", "void parse_data ( QtTestTable & table )\n", "void parse_data ()\n");
    row("data header unnamed", "void a_data(QtTestTable&);\n", "void a_data();\n");
    // Without the "&" the parameter does not match, and the header stays.
    row("data header by value", "void a_data(QtTestTable t)\n", "void a_data(QtTestTable t)\n");

    row("column", "    t.defineElement(\"QString\", \"input\");\n", "    QTest::addColumn<QString>(\"input\");\n");
    // A type that ends in ">" gets a blank after it: "QList<int>" becomes "addColumn<QList<int>
    // >", since compilers before C++11 read ">>" as a shift.
    row("column template", "t.defineElement(\"QList<int>\", \"values\");\n",
        "QTest::addColumn<QList<int> >(\"values\");\n");
    row("column comma in type", "t.defineElement(\"QMap<QString, int>\", \"map\");\n",
        "QTest::addColumn<QMap<QString, int> >(\"map\");\n");
    // Blanks inside the call are dropped, while the one between ")" and ";" lies outside the match
    // and stays.
    row("column spaced", "tab.defineElement ( \"int\" , \"n\" ) ;\n", "QTest::addColumn<int>(\"n\") ;\n");
    // Captured text must be copied literally: the "%1" and "%2" here, and the "\1" in the next
    // row, are not places for groups.
    row("column markers stay", "t.defineElement(\"T%2\", \"n%1\");\n", "QTest::addColumn<T%2>(\"n%1\");\n");
    row("column backslash digit", "t.defineElement(\"int\", \"a\\1\");\n", "QTest::addColumn<int>(\"a\\1\");\n");
    row("two columns", "t.defineElement(\"int\", \"a\"); t.defineElement(\"QList<int>\", \"b\");\n",
        "QTest::addColumn<int>(\"a\"); QTest::addColumn<QList<int> >(\"b\");\n");
    // Rules see one line at a time, so a call that closes on a later line is not matched.
    row("column split over lines", "t.defineElement(\"int\",\n", "t.defineElement(\"int\",\n");

    row("row", "*t.newData(\"empty\") << QString() << 0;\n", "QTest::newRow(\"empty\") << QString() << 0;\n");
    row("row spaced", "*t.newData (\"a\") << 1;\n", "QTest::newRow (\"a\") << 1;\n");
    row("row backslash digit", "*t.newData(\"a\\1b\") << 1;\n", "QTest::newRow(\"a\\1b\") << 1;\n");
    row("row ends at first quote before parenthesis", "*t.newData(\"x\") << f(\"y\");\n",
        "QTest::newRow(\"x\") << f(\"y\");\n");
    // Each row call keeps its own spacing, unlike the qualified names and macros below.
    row("two rows", "*t.newData(\"a\") << 1; *u.newData (\"b\") << 2;\n",
        "QTest::newRow(\"a\") << 1; QTest::newRow (\"b\") << 2;\n");
    row("row without asterisk", "t.newData(\"a\") << 1;\n", "t.newData(\"a\") << 1;\n");

    row("namespace", "using namespace QtTest;\n", "using namespace QTest;\n");
    // No word boundary is asked for after QtTest, so a longer name such as QtTestLib is shortened
    // too.
    row("namespace no boundary", "namespace QtTestLib {\n", "namespace QTestLib {\n");
    row("namespace tab", "namespace\tQtTest {\n", "namespace\tQTest {\n");

    row("qualified", "QtTest::mouseClick(w);\n", "QTest::mouseClick(w);\n");
    // The blanks found at the first match are used for every match on the line: the second
    // "QtTest::" gains a blank it did not have.
    row("qualified spaces of first", "QtTest ::a(); QtTest::b();\n", "QTest ::a(); QTest ::b();\n");
    // Two rules act in turn: "QtTest::sleep" becomes "QTest::sleep", and the rename then makes it
    // "QTest::qSleep". In the other order the rename would find nothing.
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
    // Here the first match has no blank, so "VERIFY (b)" loses its own.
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
    // An underscore is a word character, so there is no boundary before VERIFY. The same condition
    // keeps an already migrated QVERIFY from gaining a second Q.
    row("macro after underscore", "DO_VERIFY(a);\n", "DO_VERIFY(a);\n");
    // The rules work on text and know no C++ syntax, so comments and string literals are rewritten
    // as well.
    row("macro in comment and string", "// VERIFY(x) \"COMPARE(a, b)\"\n", "// QVERIFY(x) \"QCOMPARE(a, b)\"\n");

    row("no line end", "VERIFY(a);", "QVERIFY(a);");
    row("lone carriage return kept", "VERIFY(a);\r", "QVERIFY(a);\r");
    row("latin-1 bytes", "VERIFY(\"\xe9\xff\");\n", "QVERIFY(\"\xe9\xff\");\n");
    row("everything at once", "QtTest::sleep(1); VERIFY(x); COMPARE(a,b); QtTestEventLoop l;\n",
        "QTest::qSleep(1); QVERIFY(x); QCOMPARE(a,b); QTestEventLoop l;\n");

    // The lengths are given because the texts contain a NUL: 13 characters with the line end, and
    // 14 once the Q is added.
    QTest::newRow("nul byte") << QString::fromLatin1("VERIFY(a\0b);\n", 13)
                              << QString::fromLatin1("QVERIFY(a\0b);\n", 14);
}

void tst_RewriteRules::rewriteLine()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);

    const QByteArray bytes = line.toLatin1();
    std::string newLine;
    const bool changed = rules.rewriteLine(view(bytes), newLine);
    // The flag is checked before newLine is read, so a row that expects no change never looks at
    // newLine.
    QCOMPARE(changed, expected != line);
    if (changed) {
        QCOMPARE(QString::fromLatin1(newLine.data(), qsizetype(newLine.size())), expected);
    }

    // The same expectation is put to the QRegExp chain, which shows that the row describes the
    // reference and not just the rules.
    QString plain = line;
    reference.rewriteLine(plain);
    QCOMPARE(plain, expected);

    // Only a false answer promises anything, so a true one is not checked against the row.
    if (!RewriteRules::mayChange(bytes.constData(), bytes.size())) {
        QCOMPARE(expected, line);
    }
}

// Output of the migration must be a fixed point: a second run over these lines may change nothing,
// or names would gather prefixes, as in QQVERIFY.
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
        // The line serves as its own row name, so a failure shows it directly.
        QTest::newRow(line) << QString::fromLatin1(line);
    }
}

void tst_RewriteRules::migratedLinesStay()
{
    QFETCH(QString, line);
    const QByteArray bytes = line.toLatin1();
    std::string newLine;
    QVERIFY(!rules.rewriteLine(view(bytes), newLine));
}

// Every Latin-1 code in every place where a pattern tests a class (\s, \w, \b or "."): the
// matchers' classes must be QRegExp's for all 256 codes.
void tst_RewriteRules::byteClasses_data()
{
    QTest::addColumn<QByteArray>("shape"); // "@" stands for the code under test

    // Every "@" in a shape takes the same code at once, so one line tests all its places together.
    QTest::newRow("data header") << QByteArray("_data@(@QtTestTable@&@t@)@\n");
    QTest::newRow("data header parameter") << QByteArray("_data(QtTestTable&a@b)\n");
    QTest::newRow("column word") << QByteArray("@.defineElement(\"a\", \"b\")\n");
    QTest::newRow("column separators") << QByteArray("t.defineElement@(@\"a\"@,@\"b\"@)\n");
    QTest::newRow("column groups") << QByteArray("t.defineElement(\"@\", \"@\")\n");
    QTest::newRow("row word") << QByteArray("*@.newData(\"a\")\n");
    QTest::newRow("row separators") << QByteArray("*t.newData@(@\"@\"@)\n");
    QTest::newRow("namespace") << QByteArray("namespace@QtTest@\n");
    QTest::newRow("qualified name") << QByteArray("QtTest@::\n");
    QTest::newRow("macro") << QByteArray("@VERIFY@(@\n");
}

void tst_RewriteRules::byteClasses()
{
    QFETCH(QByteArray, shape);

    // exactMatch on a string of one character asks about the class alone, with no search around
    // it.
    const QRegExp space(QStringLiteral("\\s"));
    const QRegExp word(QStringLiteral("\\w"));
    for (int code = 0; code < 256; ++code) {
        // Latin-1 codes equal the first 256 Unicode code points, so the byte's value can serve as
        // the character.
        const QString one{QChar(char16_t(code))};
        // The class functions are compared before the whole shape, so a wrong class fails here and
        // not as a puzzling difference in a line.
        QCOMPARE(LinePatterns::isSpace(static_cast<unsigned char>(code)), space.exactMatch(one));
        QCOMPARE(LinePatterns::isWord(static_cast<unsigned char>(code)), word.exactMatch(one));

        QByteArray line = shape;
        // For code 0x20 the "macro" shape becomes " VERIFY ( ", which matches; for 0x41 it becomes
        // "AVERIFYA(A", which does not.
        line.replace('@', char(code));
        const QString difference = differenceFromReference(line);
        if (!difference.isEmpty()) {
            // The difference goes in last, so that a "%" in it is not taken for a place to fill.
            QFAIL(qPrintable(QStringLiteral("code 0x%1: %2").arg(code, 2, 16, QLatin1Char('0')).arg(difference)));
        }
    }
}

// Lines on which a backtracking or restarting matcher takes time quadratic in their length, at
// lengths that QRegExp still finishes quickly.
void tst_RewriteRules::hostileShapes_data()
{
    QTest::addColumn<QByteArray>("line");

    // A line is the prefix, the repeated unit, the suffix and a line end. The unit must not be
    // empty, because its length is a divisor below.
    const auto shape = [](const char *name, const char *prefix, const char *unit, const char *suffix) {
        const int unitSize = int(qstrlen(unit));
        // The two larger counts aim at about 100 and 2000 bytes whatever the unit's length: "ab"
        // is repeated 51 and 1000 times, giving 102 and 2000 bytes.
        for (int repeats : {1, 2, 3, 100 / unitSize + 1, 2000 / unitSize}) {
            const QByteArray line = QByteArray(prefix) + QByteArray(unit).repeated(repeats) + suffix + '\n';
            QTest::newRow(qPrintable(QStringLiteral("%1 x%2").arg(QLatin1String(name)).arg(repeats))) << line;
        }
    };

    // Long word runs before the trigger.
    shape("word before unclosed column", "", "a", ".defineElement(\"x\", \"y\"");
    shape("word before column", "", "ab", ".defineElement(\"x\", \"y\")");
    shape("word before unclosed row", "*", "a", ".newData(\"x\"");
    shape("word before row", "*", "a", ".newData(\"x\")");
    shape("word before row without asterisk", "", "a", ".newData(\"x\")");
    shape("word in data header", "_data(QtTestTable &", "a", "");
    shape("word in column type", "t.defineElement(\"", "a", "");
    // Each VERIFY follows a letter, so no repetition has a word boundary and even the last one,
    // before "(", must not match.
    shape("words before macro", "", "aVERIFY", "(");
    // Long blank runs.
    shape("blanks in data header", "_data", " ", "( \tQtTestTable & t ");
    // The parenthesis never closes, so the match can fail only after all the blanks have been
    // read.
    shape("blanks around column", "t.defineElement", " ", "( \"a\" , \"b\" ");
    shape("blanks after column", "t.defineElement(\"a\", \"b\"", " ", "");
    shape("blanks in row", "*t.newData", " ", "( \"a\"  ");
    // The name is one letter short, so the search crosses the whole blank run before it fails.
    shape("blanks after namespace", "namespace", " ", "QtTes");
    shape("blanks after qualifier", "QtTest", " ", ":");
    shape("blanks after macro", "VERIFY", "\t ", ";");
    // Many quotes and commas.
    shape("separators in column", "t.defineElement(\"a", "\", \"", "\")");
    shape("separators in unclosed column", "t.defineElement(\"a", "\",\"", "");
    shape("commas in column", "t.defineElement(\"a\"", ",", "\"b\")");
    shape("quotes in column", "t.defineElement(\"", "\"", ")");
    shape("quotes in row", "*t.newData(\"", "\"", "");
    shape("quoted parentheses in row", "*t.newData(\"a", "\")", "");
    shape("separators and parentheses", "t.defineElement(\"a", "\", \")", "");
    // Unclosed parentheses.
    shape("parentheses after column", "t.defineElement(\"a\", \"b\"", " (", "");
    shape("parentheses after row", "*t.newData(\"x\"", "(", "");
    shape("parentheses after data header", "_data(QtTestTable&t", "(", "");
    // Many triggers on one line.
    shape("unclosed columns", "", "t.defineElement(\"a", "");
    shape("unclosed column calls", "", "t.defineElement(\"a\", \"b\"", "");
    shape("columns", "", "t.defineElement(\"a\", \"b\");", "");
    shape("unclosed rows", "", "*t.newData(\"a", "");
    shape("rows", "", "*t.newData(\"a\") << 1;", "");
    shape("data headers", "", "_data(QtTestTable&", "");
    shape("namespaces", "", "namespace QtTest", "");
    // Only the last repetition is followed by a second colon: two of them give "QtTest :QtTest
    // ::", with one match at the end.
    shape("qualifiers", "", "QtTest :", ":");
    shape("macros", "", "VERIFY (", "");
    shape("macros without parenthesis", "", "VERIFY ", "");
    shape("renames", "", "QTTEST_MAINQtTestEventLoopQTest::sleep", "");
}

void tst_RewriteRules::hostileShapes()
{
    QFETCH(QByteArray, line);
    const QString difference = differenceFromReference(line);
    if (!difference.isEmpty()) {
        QFAIL(qPrintable(difference));
    }
}

// Lines glued from random pieces, so that matches overlap, repeat and are cut in every way,
// at many line lengths.
void tst_RewriteRules::generatedLines_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("maxPieces");
    QTest::addColumn<int>("lineCount");

    // Pieces are also parts of names, so that glue makes or breaks a match: "Q" before "VERIFY"
    // gives a migrated macro, "_" before it removes the word boundary.
    const QByteArrayList rulePieces = {
        "QtTest", "QTest", "::", " :: ", "namespace", "_data", "(", ")", "QtTestTable", "&", " t",
        "t.", ".defineElement", "\"QList<int>\"", "\"int\"", ", ", "\"", "*", "*t", ".newData",
        "VERIFY", "VERIFY2", "VERIFY_EVENT", "FAIL", "EXPECT_FAIL", "FETCH", "FETCH_GLOBAL",
        "COMPARE", "SKIP", "TEST", "WARN", "QTTEST_MAIN", "QTTEST_APPLESS_MAIN", "QTTEST_NOOP_MAIN",
        "QtTestEventLoop", "QtTestEventList", "QtTestAccessibility", "sleep", "wait", "Q", "_",
        "x", "%1", "\\1", " ", "\t", "<", ">", ";", "\r", "\xe9", "//", "\xa0", "\x85",
    };
    // The calls' tails: quotes, separators and parentheses in every order.
    const QByteArrayList tailPieces = {
        "t.defineElement(\"", "*t.newData(\"", "\"", "\"", "\"", ",", ",", " ", " ", "(", ")", ")",
        "a", "a", ">", "\t", "\", \"", "\")", "*",
    };
    for (const int maxPieces : {4, 12, 40, 150, 600}) {
        // Longer lines come in smaller numbers, which keeps the amount of text per row roughly
        // level: 12500 lines for up to 4 pieces, 83 for up to 600.
        const int lineCount = 200000 / (maxPieces * 4);
        QTest::newRow(qPrintable(QStringLiteral("rule pieces, up to %1").arg(maxPieces)))
            << rulePieces << maxPieces << lineCount;
        QTest::newRow(qPrintable(QStringLiteral("tail pieces, up to %1").arg(maxPieces)))
            << tailPieces << maxPieces << lineCount;
    }
}

void tst_RewriteRules::generatedLines()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, maxPieces);
    QFETCH(int, lineCount);

    // The seed depends only on the row's data, so a failing line comes up again on every run.
    QRandomGenerator random(quint32(20261231 + maxPieces + pieces.size()));
    for (int round = 0; round < lineCount; ++round) {
        QByteArray line;
        // The upper bound is exclusive, hence the + 1; a line has at least one piece.
        const int count = random.bounded(1, maxPieces + 1);
        for (int piece = 0; piece < count; ++piece) {
            // The draw is uniform over the list, so a piece listed more than once comes up more
            // often: the quote stands three times among the tail pieces.
            line += pieces.at(random.bounded(int(pieces.size())));
        }
        // About half of the lines get no line end, as the last line of a file may have none.
        if (random.bounded(2)) {
            line += '\n';
        }
        const QString difference = differenceFromReference(line);
        if (!difference.isEmpty()) {
            QFAIL(qPrintable(difference));
        }
    }
}

// A line longer than any int, held in zero pages that take no memory: matches behind 2^31
// bytes are found where they are, with their groups.
void tst_RewriteRules::lineLongerThanInt()
{
    // 2^31 is one more than the largest 32-bit int, and the extra 64 KiB leaves room for the text
    // behind that point.
    const std::size_t size = (std::size_t(1) << 31) + (std::size_t(1) << 16);
    void *const memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap reports failure as MAP_FAILED, not as null. The guard is set up after this check, so a
    // failed mapping is never unmapped.
    QVERIFY(memory != MAP_FAILED);
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard releases the
    // mapping on those ways out too.
    const auto unmap = qScopeGuard([&] { munmap(memory, size); });

    char *const bytes = static_cast<char *>(memory);
    // The text starts at 2^31 + 61440, so each offset checked below is too large for an int.
    const std::size_t tail = size - 4096;
    const std::string_view text = " VERIFY (ok); t.defineElement(\"int\", \"n\"); QtTest ::x\n";
    std::memcpy(bytes + tail, text.data(), text.size());
    // The view ends with the text's line end and leaves out the rest of the mapping.
    const std::string_view line(bytes, tail + text.size());
    // The match is given the line again to cut out a group. Groups here are a few bytes long, so
    // their size fits an int although their positions do not.
    const auto group = [&line](const LinePatterns::Match &match, int number) {
        const std::string_view found = match.group(line, number);
        return QByteArray(found.data(), int(found.size()));
    };

    LinePatterns::Match match;
    QVERIFY(LinePatterns::findMacro("VERIFY", line, 0, match));
    QCOMPARE(match.begin, tail + 1);
    // The end is one past the last matched byte: the blank at 0 puts VERIFY at 1 to 6, a blank at
    // 7 and "(" at 8, hence 9. Group 1 holds the blank and the parenthesis.
    QCOMPARE(match.end, tail + 9);
    QCOMPARE(group(match, 1), QByteArray(" ("));

    QVERIFY(LinePatterns::find(LinePatterns::Pattern::DefineElement, line, 0, match));
    QCOMPARE(match.begin, tail + 14);
    // The call runs from "t" at 14 to ")" at 40; the semicolon at 41 is outside.
    QCOMPARE(match.end, tail + 41);
    QCOMPARE(group(match, 1), QByteArray("int"));
    QCOMPARE(group(match, 2), QByteArray("n"));

    // The search goes on from where the column match ended, yet the position found is still
    // counted from the start of the line: QtTest stands at 43.
    QVERIFY(LinePatterns::find(LinePatterns::Pattern::QualifiedName, line, match.end, match));
    QCOMPARE(match.begin, tail + 43);
    QCOMPARE(group(match, 1), QByteArray(" "));
}

// Starts a QCoreApplication without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(tst_RewriteRules)
#include "tst_rewriterules.moc"
