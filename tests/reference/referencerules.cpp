/*
 * Applies the rewriting rules to a line one after another, each working on the text left by the
 * one before. rewriteLine hands the patterns built by the constructor to replaceEach, where every
 * occurrence gets its own replacement, or to replaceAllLikeFirst, where the first occurrence
 * decides the text for all. Order matters: "QtTest::sleep" becomes "QTest::sleep" through callRx,
 * and only then can the plain rename turn it into "QTest::qSleep".
 */
#include "referencerules.h"

#include <QLatin1String>
#include <QStringView>

const char *const ReferenceRules::macroNames[macroCount] = {
    "VERIFY", "FAIL", "VERIFY2", "COMPARE", "SKIP", "VERIFY_EVENT", "EXPECT_FAIL", "FETCH", "FETCH_GLOBAL", "TEST", "WARN",
};

namespace
{

struct Rename
{
    const char *oldText;
    const char *newText;
};

// Matched as plain text, also at the start of a longer name: "QTest::waitFor" becomes
// "QTest::qWaitFor".
const Rename renames[] = {
    {"QTTEST_MAIN", "QTEST_MAIN"},
    {"QTTEST_APPLESS_MAIN", "QTEST_APPLESS_MAIN"},
    {"QTTEST_NOOP_MAIN", "QTEST_NOOP_MAIN"},
    {"QtTestEventLoop", "QTestEventLoop"},
    {"QtTestEventList", "QTestEventList"},
    {"QtTestAccessibility", "QTestAccessibility"},
    {"QTest::sleep", "QTest::qSleep"},
    {"QTest::wait", "QTest::qWait"},
};

QRegExp minimalPattern(const QString &pattern)
{
    QRegExp rx(pattern);
    rx.setMinimal(true);
    return rx;
}

// Replaces every occurrence of rx, left to right and without overlap, by the text that
// replacementFor(rx) returns while rx holds that occurrence's groups. The text is inserted
// as it is: a backslash and a digit in it are no back reference.
template<typename ReplacementFor>
void replaceEach(QString &line, const QRegExp &rx, ReplacementFor replacementFor)
{
    int position = rx.indexIn(line);
    if (position < 0) {
        return;
    }
    QString result;
    int copiedUpTo = 0;
    while (position >= 0) {
        result += QStringView(line).mid(copiedUpTo, position - copiedUpTo);
        result += replacementFor(rx);
        copiedUpTo = position + rx.matchedLength();
        // The search goes on in the unchanged line, so replacement text is not searched again by
        // the same rule and positions stay valid for copying.
        position = rx.indexIn(line, copiedUpTo);
    }
    result += QStringView(line).mid(copiedUpTo);
    line = result;
}

// Replaces every occurrence of rx by the text made from the groups of its first occurrence.
template<typename MakeReplacement>
void replaceAllLikeFirst(QString &line, const QRegExp &rx, MakeReplacement makeReplacement)
{
    QString replacement;
    bool first = true;
    // With callRx, "QtTest ::a QtTest::b" becomes "QTest ::a QTest ::b": the second occurrence
    // takes over the first one's space.
    replaceEach(line, rx, [&](const QRegExp &match) {
        if (first) {
            replacement = makeReplacement(match);
            first = false;
        }
        return replacement;
    });
}

} // namespace

ReferenceRules::ReferenceRules()
    : dataHeaderRx(QStringLiteral("_data(\\s*)\\((\\s*)QtTestTable\\s*\\&\\s*\\w*\\s*\\)"))
    , defElemRx(minimalPattern(QStringLiteral("\\w+\\.defineElement\\s*\\(\\s*\"(.+)\"\\s*,\\s*\"(.+)\"\\s*\\)")))
    , addDataRx(minimalPattern(QStringLiteral("\\*\\w+\\.newData(\\s*)(\\(\\s*\".*\"\\s*\\))")))
    , nsRx(QStringLiteral("namespace(\\s+)QtTest"))
    , callRx(QStringLiteral("QtTest(\\s*)::"))
{
    for (int index = 0; index < macroCount; ++index) {
        // Only whitespace may stand between name and parenthesis, so VERIFY does not match
        // "VERIFY2(". The \b rules out a match inside "QVERIFY(", which would otherwise get a
        // second Q.
        macroRx[index] = QRegExp(QStringLiteral("\\b%1(\\s*\\()").arg(QLatin1String(macroNames[index])));
    }
}

void ReferenceRules::rewriteLine(QString &line) const
{
    replaceAllLikeFirst(line, dataHeaderRx, [](const QRegExp &rx) {
        return QStringLiteral("_data%1()").arg(rx.cap(1));
    });
    replaceEach(line, defElemRx, [](const QRegExp &rx) {
        QString type = rx.cap(1);
        // The type "QList<int>" gives "addColumn<QList<int> >": without the space the brackets
        // would form ">>", which C++ before C++11 reads as a shift.
        if (type.endsWith(QLatin1Char('>'))) {
            type += QLatin1Char(' ');
        }
        // Both texts go in through one arg() call, so a "%2" inside the type is not taken for a
        // placeholder.
        return QStringLiteral("QTest::addColumn<%1>(\"%2\")").arg(type, rx.cap(2));
    });
    replaceEach(line, addDataRx, [](const QRegExp &rx) {
        return QLatin1String("QTest::newRow") + rx.cap(1) + rx.cap(2);
    });
    replaceAllLikeFirst(line, nsRx, [](const QRegExp &rx) {
        return QStringLiteral("namespace%1QTest").arg(rx.cap(1));
    });
    replaceAllLikeFirst(line, callRx, [](const QRegExp &rx) {
        return QStringLiteral("QTest%1::").arg(rx.cap(1));
    });
    for (const Rename &rename : renames) {
        line.replace(QLatin1String(rename.oldText), QLatin1String(rename.newText), Qt::CaseSensitive);
    }
    for (int index = 0; index < macroCount; ++index) {
        const QString newMacroName = QLatin1Char('Q') + QLatin1String(macroNames[index]);
        replaceAllLikeFirst(line, macroRx[index], [&](const QRegExp &rx) {
            return newMacroName + rx.cap(1);
        });
    }
}
