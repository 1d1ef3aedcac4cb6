#include "rewriterules.h"

#include <QLatin1String>

#include <array>
#include <cstring>
#include <utility>

namespace
{

const char *const macroNames[] = {
    "VERIFY",
    "FAIL",
    "VERIFY2",
    "COMPARE",
    "SKIP",
    "VERIFY_EVENT",
    "EXPECT_FAIL",
    "FETCH",
    "FETCH_GLOBAL",
    "TEST",
    "WARN",
};
constexpr int macroCount = int(sizeof(macroNames) / sizeof(macroNames[0]));

const std::pair<const char *, const char *> renames[] = {
    {"QTTEST_MAIN", "QTEST_MAIN"},
    {"QTTEST_APPLESS_MAIN", "QTEST_APPLESS_MAIN"},
    {"QTTEST_NOOP_MAIN", "QTEST_NOOP_MAIN"},
    {"QtTestEventLoop", "QTestEventLoop"},
    {"QtTestEventList", "QTestEventList"},
    {"QtTestAccessibility", "QTestAccessibility"},
    {"QTest::sleep", "QTest::qSleep"},
    {"QTest::wait", "QTest::qWait"},
};

// No rule matches a line that holds none of these: each rule's pattern or old text contains one.
const char *const triggers[] = {
    "QtTest", ".defineElement", ".newData", "QTest::",
    "VERIFY", "FAIL", "COMPARE", "SKIP", "FETCH", "TEST", "WARN",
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
    replaceEach(line, rx, [&](const QRegExp &match) {
        if (first) {
            replacement = makeReplacement(match);
            first = false;
        }
        return replacement;
    });
}

bool holds(const QString &line, const char *text)
{
    return line.contains(QLatin1String(text));
}

} // namespace

RewriteRules::RewriteRules()
    : dataHeaderRx(QStringLiteral("_data(\\s*)\\((\\s*)QtTestTable\\s*\\&\\s*\\w*\\s*\\)"))
    , defElemRx(minimalPattern(QStringLiteral("\\w+\\.defineElement\\s*\\(\\s*\"(.+)\"\\s*,\\s*\"(.+)\"\\s*\\)")))
    , addDataRx(minimalPattern(QStringLiteral("\\*\\w+\\.newData(\\s*)(\\(\\s*\".*\"\\s*\\))")))
    , nsRx(QStringLiteral("namespace(\\s+)QtTest"))
    , callRx(QStringLiteral("QtTest(\\s*)::"))
{
    static_assert(macroCount == sizeof(macroRx) / sizeof(macroRx[0]), "one pattern per macro");
    for (int index = 0; index < macroCount; ++index) {
        macroRx[index] = QRegExp(QStringLiteral("\\b%1(\\s*\\()").arg(QLatin1String(macroNames[index])));
    }
}

void RewriteRules::rewriteLine(QString &line) const
{
    apply(line, true);
}

void RewriteRules::rewriteLineUnguarded(QString &line) const
{
    apply(line, false);
}

void RewriteRules::apply(QString &line, bool guarded) const
{
    // A guarded rule is skipped when the text that its pattern cannot match without is absent.
    const auto mayMatch = [&](const char *text) {
        return !guarded || holds(line, text);
    };

    if (mayMatch("QtTestTable")) {
        replaceAllLikeFirst(line, dataHeaderRx, [](const QRegExp &rx) {
            return QStringLiteral("_data%1()").arg(rx.cap(1));
        });
    }
    if (mayMatch(".defineElement")) {
        replaceEach(line, defElemRx, [](const QRegExp &rx) {
            QString type = rx.cap(1);
            if (type.endsWith(QLatin1Char('>'))) {
                type += QLatin1Char(' ');
            }
            return QStringLiteral("QTest::addColumn<%1>(\"%2\")").arg(type, rx.cap(2));
        });
    }
    if (mayMatch(".newData")) {
        replaceEach(line, addDataRx, [](const QRegExp &rx) {
            return QLatin1String("QTest::newRow") + rx.cap(1) + rx.cap(2);
        });
    }
    if (mayMatch("QtTest")) {
        replaceAllLikeFirst(line, nsRx, [](const QRegExp &rx) {
            return QStringLiteral("namespace%1QTest").arg(rx.cap(1));
        });
        replaceAllLikeFirst(line, callRx, [](const QRegExp &rx) {
            return QStringLiteral("QTest%1::").arg(rx.cap(1));
        });
    }
    for (const auto &rename : renames) {
        line.replace(QLatin1String(rename.first), QLatin1String(rename.second), Qt::CaseSensitive);
    }
    for (int index = 0; index < macroCount; ++index) {
        if (mayMatch(macroNames[index])) {
            const QString newMacroName = QLatin1Char('Q') + QLatin1String(macroNames[index]);
            replaceAllLikeFirst(line, macroRx[index], [&](const QRegExp &rx) {
                return newMacroName + rx.cap(1);
            });
        }
    }
}

bool RewriteRules::mayChange(const char *data, qsizetype size)
{
    // First bytes of the triggers; most bytes of a line are none of these.
    static const auto firstBytes = [] {
        std::array<bool, 256> table{};
        for (const char *trigger : triggers) {
            table[static_cast<unsigned char>(trigger[0])] = true;
        }
        return table;
    }();

    const char *const end = data + size;
    for (const char *position = data; position < end; ++position) {
        if (!firstBytes[static_cast<unsigned char>(*position)]) {
            continue;
        }
        for (const char *trigger : triggers) {
            const size_t length = std::strlen(trigger);
            if (size_t(end - position) >= length && std::memcmp(position, trigger, length) == 0) {
                return true;
            }
        }
    }
    return false;
}
