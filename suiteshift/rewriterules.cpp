#include "rewriterules.h"

#include "linepatterns.h"

#include <QLatin1String>

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    unsigned find(const unsigned char *data, qsizetype size, bool firstOnly) const
    {
        unsigned found = 0;
        const auto foundFrom = [&](const unsigned char *start, unsigned places) {
            for (; places != 0; places &= places - 1) {
                found |= foundAt(start + __builtin_ctz(places), data + size);
                if (found != 0 && firstOnly) {
                    return true;
                }
            }
            return false;
        };
        qsizetype position = 0;
#if defined(__SSE2__)
        // Sixteen places at a time; a text is compared only where the two bytes there may begin
        // one, which is rare in source code. The last places are taken with the block that ends
        // the line, and a line shorter than a block from a copy of it.
        for (; position + 17 <= size; position += 16) {
            if (foundFrom(data + position, candidates(data + position))) {
                return found;
            }
        }
        if (position < size && size >= 17) {
            const qsizetype start = size - 17;
            foundFrom(data + start, candidates(data + start) & ~((1u << (position - start)) - 1));
        } else if (position < size) {
            alignas(16) unsigned char copy[32] = {};
            std::memcpy(copy, data, size_t(size));
            foundFrom(data, candidates(copy) & ((1u << size) - 1));
        }
#else
        for (; position < size; ++position) {
            if (foundFrom(data + position, 1)) {
                return found;
            }
        }
#endif
        return found;
    }

private:
#if defined(__SSE2__)
    // The places among the sixteen that begin at bytes whose two bytes there may begin a
    // trigger text: every one of them begins with two capital letters, with "Qt", ".d" or ".n".
    // It reads seventeen bytes.
    static unsigned candidates(const unsigned char *bytes)
    {
        const auto capital = [](__m128i block) {
            // 'A' to 'Z' moved to the 26 lowest signed byte values.
            return _mm_cmplt_epi8(_mm_add_epi8(block, _mm_set1_epi8(char(0x80 - 'A'))), _mm_set1_epi8(char(0x80 + 26)));
        };
        const auto is = [](__m128i block, char byte) { return _mm_cmpeq_epi8(block, _mm_set1_epi8(byte)); };
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 1));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(capital(first), capital(second)), _mm_and_si128(is(first, 'Q'), is(second, 't'))),
            _mm_and_si128(is(first, '.'), _mm_or_si128(is(second, 'd'), is(second, 'n'))));
        return unsigned(_mm_movemask_epi8(hits));
    }
#endif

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
#if defined(__SSE2__)
        alignas(16) unsigned char copy[32] = {};
        std::memcpy(copy, text, std::strlen(text));
        if ((candidates(copy) & 1) == 0) {
            qFatal("The trigger text %s escapes the search for trigger texts", text);
        }
#endif
    }

    // The bits of the trigger texts that begin at position.
    unsigned foundAt(const unsigned char *position, const unsigned char *end) const
    {
        unsigned found = 0;
        for (const TriggerText &trigger : buckets[*position]) {
            if (end - position >= trigger.text.size() && startsWith(position, trigger.text)) {
                found |= trigger.bit;
            }
        }
        return found;
    }

    static bool startsWith(const unsigned char *position, QLatin1String text)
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

unsigned triggersIn(std::string_view line)
{
    return triggerTable().find(reinterpret_cast<const unsigned char *>(line.data()), qsizetype(line.size()), false);
}

using LinePatterns::Match;

// Replaces every match that find(text, from, match) reports, left to right and without
// overlap, by what append(out, match) appends for it, and leaves the result in out. The
// replacement is inserted as it is: a backslash and a digit in it are no back reference.
// Returns whether there was a match; only then is out written.
template<typename Find, typename Append>
bool replaceEach(std::string_view text, std::string &out, Find find, Append append)
{
    Match match;
    if (!find(text, 0, match)) {
        return false;
    }
    out.clear();
    out.reserve(text.size() + 16);
    std::size_t copiedUpTo = 0;
    do {
        out.append(text, copiedUpTo, match.begin - copiedUpTo);
        append(out, match);
        copiedUpTo = match.end;
    } while (find(text, copiedUpTo, match));
    out.append(text, copiedUpTo, std::string_view::npos);
    return true;
}

// Replaces every match by the text made from the groups of the first match.
template<typename Find, typename Make>
bool replaceAllLikeFirst(std::string_view text, std::string &out, Find find, Make makeReplacement)
{
    std::string replacement;
    bool first = true;
    return replaceEach(text, out, find, [&](std::string &result, const Match &match) {
        if (first) {
            replacement = makeReplacement(match);
            first = false;
        }
        result += replacement;
    });
}

auto patternFinder(LinePatterns::Pattern pattern)
{
    return [pattern](std::string_view text, std::size_t from, Match &match) {
        return LinePatterns::find(pattern, text, from, match);
    };
}

} // namespace

RewriteRules::RewriteRules() = default;

bool RewriteRules::rewriteLine(std::string_view line, std::string &newLine) const
{
    using LinePatterns::Pattern;

    // Each rule that changes the line writes the result into the other buffer, which the next
    // rules read. The triggers are looked up again after every change, as a rule may bring in
    // text that a later rule matches.
    std::string buffers[2];
    int next = 0;
    std::string_view text = line;
    unsigned present = triggersIn(text);
    const auto apply = [&](unsigned trigger, auto rule) {
        if ((present & trigger) && rule(text, buffers[next])) {
            text = buffers[next];
            next ^= 1;
            present = triggersIn(text);
        }
    };

    apply(QtTestText, [](std::string_view in, std::string &out) {
        return replaceAllLikeFirst(in, out, patternFinder(Pattern::DataHeader), [in](const Match &match) {
            return std::string("_data").append(match.group(in, 1)).append("()");
        });
    });
    apply(DefineElementText, [](std::string_view in, std::string &out) {
        return replaceEach(in, out, patternFinder(Pattern::DefineElement), [in](std::string &result, const Match &match) {
            const std::string_view type = match.group(in, 1);
            result.append("QTest::addColumn<").append(type);
            if (type.back() == '>') {
                result += ' ';
            }
            result.append(">(\"").append(match.group(in, 2)).append("\")");
        });
    });
    apply(NewDataText, [](std::string_view in, std::string &out) {
        return replaceEach(in, out, patternFinder(Pattern::NewData), [in](std::string &result, const Match &match) {
            result.append("QTest::newRow").append(match.group(in, 1)).append(match.group(in, 2));
        });
    });
    apply(QtTestText, [](std::string_view in, std::string &out) {
        return replaceAllLikeFirst(in, out, patternFinder(Pattern::Namespace), [in](const Match &match) {
            return std::string("namespace").append(match.group(in, 1)).append("QTest");
        });
    });
    apply(QtTestText, [](std::string_view in, std::string &out) {
        return replaceAllLikeFirst(in, out, patternFinder(Pattern::QualifiedName), [in](const Match &match) {
            return std::string("QTest").append(match.group(in, 1)).append("::");
        });
    });
    for (const Rename &rename : renames) {
        apply(rename.trigger, [&rename](std::string_view in, std::string &out) {
            const std::string_view oldText = rename.oldText;
            const auto find = [oldText](std::string_view subject, std::size_t from, Match &match) {
                match.begin = subject.find(oldText, from);
                match.end = match.begin + oldText.size();
                return match.begin != std::string_view::npos;
            };
            return replaceEach(in, out, find, [&rename](std::string &result, const Match &) {
                result += rename.newText;
            });
        });
    }
    for (int index = 0; index < macroCount; ++index) {
        apply(FirstMacroText << index, [index](std::string_view in, std::string &out) {
            const std::string_view name = macroNames[index];
            const auto find = [name](std::string_view subject, std::size_t from, Match &match) {
                return LinePatterns::findMacro(name, subject, from, match);
            };
            return replaceAllLikeFirst(in, out, find, [in, name](const Match &match) {
                return std::string("Q").append(name).append(match.group(in, 1));
            });
        });
    }

    if (text == line) {
        return false;
    }
    // text views the buffer written last.
    newLine = std::move(buffers[next ^ 1]);
    return true;
}

bool RewriteRules::mayChange(const char *data, qsizetype size)
{
    return triggerTable().find(reinterpret_cast<const unsigned char *>(data), size, true) != 0;
}
