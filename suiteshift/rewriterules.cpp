#include "rewriterules.h"

#include <QLatin1String>

#include <array>
#include <cstring>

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

// Texts without which a rule cannot match, one bit each: every pattern and every old text
// of a rename contains one of them.
enum Trigger : unsigned {
    QtTestText = 1u << 0, // data header, namespace, qualified names, three renames
    DefineElementText = 1u << 1,
    NewDataText = 1u << 2,
    OldMainText = 1u << 3, // "QTTEST_": the three main macros
    QTestScopeText = 1u << 4, // "QTest::": sleep and wait
    FirstMacroText = 1u << 5, // then one bit per entry of macroNames
};

struct Rename
{
    const char *oldText;
    const char *newText;
    Trigger trigger;
};

const Rename renames[] = {
    {"QTTEST_MAIN", "QTEST_MAIN", OldMainText},
    {"QTTEST_APPLESS_MAIN", "QTEST_APPLESS_MAIN", OldMainText},
    {"QTTEST_NOOP_MAIN", "QTEST_NOOP_MAIN", OldMainText},
    {"QtTestEventLoop", "QTestEventLoop", QtTestText},
    {"QtTestEventList", "QTestEventList", QtTestText},
    {"QtTestAccessibility", "QTestAccessibility", QtTestText},
    {"QTest::sleep", "QTest::qSleep", QTestScopeText},
    {"QTest::wait", "QTest::qWait", QTestScopeText},
};

struct TriggerText
{
    QLatin1String text;
    unsigned bit;
};

// For every byte, the trigger texts that begin with it.
class TriggerTable
{
public:
    TriggerTable()
    {
        add("QtTest", QtTestText);
        add(".defineElement", DefineElementText);
        add(".newData", NewDataText);
        add("QTTEST_", OldMainText);
        add("QTest::", QTestScopeText);
        for (int index = 0; index < macroCount; ++index) {
            add(macroNames[index], FirstMacroText << index);
        }
    }

    // The bits of the trigger texts found in the characters; with firstOnly, it stops at the
    // first one found.
    template<typename Char>
    unsigned find(const Char *data, qsizetype size, bool firstOnly) const
    {
        unsigned found = 0;
        const Char *const end = data + size;
        for (const Char *position = data; position < end; ++position) {
            const unsigned code = unsigned(*position);
            if (code > 0xff || buckets[code].empty()) {
                continue;
            }
            for (const TriggerText &trigger : buckets[code]) {
                if (end - position >= trigger.text.size() && startsWith(position, trigger.text)) {
                    found |= trigger.bit;
                    if (firstOnly) {
                        return found;
                    }
                }
            }
        }
        return found;
    }

private:
    struct Bucket
    {
        std::array<TriggerText, 4> entries;
        int count = 0;
        bool empty() const { return count == 0; }
        const TriggerText *begin() const { return entries.data(); }
        const TriggerText *end() const { return entries.data() + count; }
    };

    void add(const char *text, unsigned bit)
    {
        Bucket &bucket = buckets[static_cast<unsigned char>(text[0])];
        bucket.entries[size_t(bucket.count++)] = {QLatin1String(text), bit};
    }

    template<typename Char>
    static bool startsWith(const Char *position, QLatin1String text)
    {
        for (qsizetype index = 1; index < text.size(); ++index) {
            if (unsigned(position[index]) != static_cast<unsigned char>(text.data()[index])) {
                return false;
            }
        }
        return true;
    }

    std::array<Bucket, 256> buckets;
};

const TriggerTable &triggerTable()
{
    static const TriggerTable table;
    return table;
}

unsigned triggersIn(const QString &line)
{
    return triggerTable().find(reinterpret_cast<const char16_t *>(line.utf16()), line.size(), false);
}

QRegExp minimalPattern(const QString &pattern)
{
    QRegExp rx(pattern);
    rx.setMinimal(true);
    return rx;
}

// Replaces every occurrence of rx, left to right and without overlap, by the text that
// replacementFor(rx) returns while rx holds that occurrence's groups. The text is inserted
// as it is: a backslash and a digit in it are no back reference. Returns whether rx matched.
template<typename ReplacementFor>
bool replaceEach(QString &line, const QRegExp &rx, ReplacementFor replacementFor)
{
    int position = rx.indexIn(line);
    if (position < 0) {
        return false;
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
    return true;
}

// Replaces every occurrence of rx by the text made from the groups of its first occurrence.
template<typename MakeReplacement>
bool replaceAllLikeFirst(QString &line, const QRegExp &rx, MakeReplacement makeReplacement)
{
    QString replacement;
    bool first = true;
    return replaceEach(line, rx, [&](const QRegExp &match) {
        if (first) {
            replacement = makeReplacement(match);
            first = false;
        }
        return replacement;
    });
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

bool RewriteRules::rewriteLine(std::string_view line, std::string &newLine) const
{
    const QString origLine = QString::fromLatin1(line.data(), qsizetype(line.size()));
    QString rewritten = origLine;
    rewriteLine(rewritten);
    if (rewritten == origLine) {
        return false;
    }
    const QByteArray bytes = rewritten.toLatin1();
    newLine.assign(bytes.constData(), size_t(bytes.size()));
    return true;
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
    // Guarded, a rule runs only when its trigger text is in the line. The triggers are looked
    // up again after every change, as a rule may bring in text that a later rule matches.
    unsigned present = guarded ? triggersIn(line) : ~0u;
    const auto changed = [&](bool lineChanged) {
        if (guarded && lineChanged) {
            present = triggersIn(line);
        }
    };

    if (present & QtTestText) {
        changed(replaceAllLikeFirst(line, dataHeaderRx, [](const QRegExp &rx) {
            return QStringLiteral("_data%1()").arg(rx.cap(1));
        }));
    }
    if (present & DefineElementText) {
        changed(replaceEach(line, defElemRx, [](const QRegExp &rx) {
            QString type = rx.cap(1);
            if (type.endsWith(QLatin1Char('>'))) {
                type += QLatin1Char(' ');
            }
            return QStringLiteral("QTest::addColumn<%1>(\"%2\")").arg(type, rx.cap(2));
        }));
    }
    if (present & NewDataText) {
        changed(replaceEach(line, addDataRx, [](const QRegExp &rx) {
            return QLatin1String("QTest::newRow") + rx.cap(1) + rx.cap(2);
        }));
    }
    if (present & QtTestText) {
        changed(replaceAllLikeFirst(line, nsRx, [](const QRegExp &rx) {
            return QStringLiteral("namespace%1QTest").arg(rx.cap(1));
        }));
    }
    if (present & QtTestText) {
        changed(replaceAllLikeFirst(line, callRx, [](const QRegExp &rx) {
            return QStringLiteral("QTest%1::").arg(rx.cap(1));
        }));
    }
    for (const Rename &rename : renames) {
        if (present & rename.trigger) {
            // Every new text differs in length from its old text.
            const qsizetype sizeBefore = line.size();
            line.replace(QLatin1String(rename.oldText), QLatin1String(rename.newText), Qt::CaseSensitive);
            changed(line.size() != sizeBefore);
        }
    }
    for (int index = 0; index < macroCount; ++index) {
        if (present & (FirstMacroText << index)) {
            const QString newMacroName = QLatin1Char('Q') + QLatin1String(macroNames[index]);
            changed(replaceAllLikeFirst(line, macroRx[index], [&](const QRegExp &rx) {
                return newMacroName + rx.cap(1);
            }));
        }
    }
}

bool RewriteRules::mayChange(const char *data, qsizetype size)
{
    return triggerTable().find(reinterpret_cast<const unsigned char *>(data), size, true) != 0;
}
