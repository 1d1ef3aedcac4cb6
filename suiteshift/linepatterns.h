#ifndef LINEPATTERNS_H
#define LINEPATTERNS_H

#include <cstddef>
#include <string_view>

/*
 * Matchers for the five patterns of the line rules and for the test-macro pattern, written out
 * by hand so that every search runs in time linear in the line's length. Each gives exactly the
 * leftmost match and the groups that QRegExp gives for the pattern, minimal matching included,
 * on the Latin-1 text of the bytes:
 *
 *   DataHeader     _data(\s*)\((\s*)QtTestTable\s*\&\s*\w*\s*\)
 *   DefineElement  \w+\.defineElement\s*\(\s*"(.+)"\s*,\s*"(.+)"\s*\)     (minimal)
 *   NewData        \*\w+\.newData(\s*)(\(\s*".*"\s*\))                     (minimal)
 *   Namespace      namespace(\s+)QtTest
 *   QualifiedName  QtTest(\s*)::
 *   macro          \bNAME(\s*\()
 *
 * Positions are byte offsets into the line and sizes are size_t, so a line may be longer than
 * any int.
 */
namespace LinePatterns
{

enum class Pattern { DataHeader, DefineElement, NewData, Namespace, QualifiedName };

// One match: the bytes [begin, end) of the line, and those of groups 1 and 2.
struct Match
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t groupBegin[2] = {0, 0};
    std::size_t groupEnd[2] = {0, 0};

    std::string_view group(std::string_view line, int number) const
    {
        const std::size_t index = std::size_t(number - 1);
        return line.substr(groupBegin[index], groupEnd[index] - groupBegin[index]);
    }
};

// Finds the leftmost match that starts at or after from. As in QRegExp, a word boundary at
// from looks at the byte before it.
bool find(Pattern pattern, std::string_view line, std::size_t from, Match &match);
bool findMacro(std::string_view name, std::string_view line, std::size_t from, Match &match);

// The classes of \s and \w for the Latin-1 code of a byte, as QChar classifies that code.
bool isSpace(unsigned char byte);
bool isWord(unsigned char byte);

} // namespace LinePatterns

#endif
