#include "linepatterns.h"

#include <array>

/*
 * How the matchers are built, and why each search is linear.
 *
 * Every pattern begins with a fixed text (".defineElement" and ".newData" after the word in
 * front of them), so a search looks for that text and checks the pattern around it. Apart from
 * the two tails below, each piece of a pattern can match in one way only: \s*, \s+ and \w* are
 * followed by something they cannot match themselves, and \s and \w share no byte, so a run is
 * taken whole and nothing needs to be tried twice. A failed check reads spaces, one word run and
 * fixed text; a later start inside what it read either fails on its next byte or lies at the
 * end of that word run, so no byte is read by more than a few checks.
 *
 * The word in front of ".defineElement" and ".newData" (\w+, minimal) has to reach the dot, so
 * the leftmost start is the first byte of the word run before the dot; ".newData" also needs
 * "*" right before that run.
 *
 * The tails are scanned once, left to right, by small state machines. In minimal mode QRegExp
 * returns the shortest match from the leftmost start, that is the first closing parenthesis
 * that completes the tail. For "(.+)"\s*,\s*"(.+)"\s*\) several splits can end there; QRegExp
 * then takes the longest first group, i.e. the last separator '"\s*,\s*"' that still leaves the
 * second group a byte (found by comparing with QRegExp). A separator begins no earlier than the
 * quote that closes the one before, so only the newest can close on the second group's closing
 * quote or on the byte before it: the last two seen are all that can be needed.
 *
 * A tail that reaches the end of the line without a match means no match at all: a later start
 * only has fewer bytes for the same tail, so the search stops there instead of trying the next
 * start. That stop is what keeps a line full of unclosed calls linear; QRegExp, which tries
 * every start, is quadratic on it.
 */

namespace LinePatterns
{

namespace
{

constexpr std::size_t none = std::string_view::npos;

struct ByteClasses
{
    std::array<bool, 256> space{};
    std::array<bool, 256> word{};

    constexpr ByteClasses()
    {
        for (unsigned code : {0x09u, 0x0au, 0x0bu, 0x0cu, 0x0du, 0x20u, 0x85u, 0xa0u}) {
            space[code] = true;
        }
        const auto words = [this](unsigned first, unsigned last) {
            for (unsigned code = first; code <= last; ++code) {
                word[code] = true;
            }
        };
        // Letters, digits, "_", and the Latin-1 letters and numbers: the feminine and masculine
        // ordinals, the superscript digits, micro, the vulgar fractions and the accented letters.
        words('0', '9');
        words('A', 'Z');
        words('a', 'z');
        words('_', '_');
        words(0xaa, 0xaa);
        words(0xb2, 0xb3);
        words(0xb5, 0xb5);
        words(0xb9, 0xba);
        words(0xbc, 0xbe);
        words(0xc0, 0xd6);
        words(0xd8, 0xf6);
        words(0xf8, 0xff);
    }
};

constexpr ByteClasses byteClasses;

bool spaceAt(std::string_view line, std::size_t position)
{
    return byteClasses.space[static_cast<unsigned char>(line[position])];
}

bool wordAt(std::string_view line, std::size_t position)
{
    return byteClasses.word[static_cast<unsigned char>(line[position])];
}

std::size_t skipSpaces(std::string_view line, std::size_t position)
{
    while (position < line.size() && spaceAt(line, position)) {
        ++position;
    }
    return position;
}

std::size_t skipWord(std::string_view line, std::size_t position)
{
    while (position < line.size() && wordAt(line, position)) {
        ++position;
    }
    return position;
}

bool byteAt(std::string_view line, std::size_t position, char byte)
{
    return position < line.size() && line[position] == byte;
}

bool textAt(std::string_view line, std::size_t position, std::string_view text)
{
    return line.substr(position < line.size() ? position : line.size(), text.size()) == text;
}

// The first byte of the word run that ends at end, no earlier than from.
std::size_t wordStart(std::string_view line, std::size_t from, std::size_t end)
{
    std::size_t start = end;
    while (start > from && wordAt(line, start - 1)) {
        --start;
    }
    return start;
}

bool findDataHeader(std::string_view line, std::size_t from, Match &match)
{
    static constexpr std::string_view lead = "_data";
    static constexpr std::string_view table = "QtTestTable";
    for (std::size_t at = line.find(lead, from); at != none; at = line.find(lead, at + 1)) {
        std::size_t position = at + lead.size();
        match.groupBegin[0] = position;
        position = skipSpaces(line, position);
        match.groupEnd[0] = position;
        if (!byteAt(line, position, '(')) {
            continue;
        }
        match.groupBegin[1] = ++position;
        position = skipSpaces(line, position);
        match.groupEnd[1] = position;
        if (!textAt(line, position, table)) {
            continue;
        }
        position = skipSpaces(line, position + table.size());
        if (!byteAt(line, position, '&')) {
            continue;
        }
        position = skipSpaces(line, skipWord(line, skipSpaces(line, position + 1)));
        if (!byteAt(line, position, ')')) {
            continue;
        }
        match.begin = at;
        match.end = position + 1;
        return true;
    }
    return false;
}

// The tail "(.+)"\s*,\s*"(.+)"\s*\) of DefineElement, from the byte after its first quote.
bool defineElementTail(std::string_view line, std::size_t first, Match &match)
{
    // A separator '"\s*,\s*"' between the groups: its two quotes.
    struct Separator
    {
        std::size_t open; // ends group 1
        std::size_t close; // begins group 2, one byte later
    };
    std::array<Separator, 2> recent{}; // the last separators seen
    std::size_t separators = 0;
    enum { Outside, BeforeComma, AfterComma } state = Outside;
    std::size_t separatorOpen = 0;
    std::size_t lastQuote = none; // a quote followed by nothing but white space so far

    for (std::size_t position = first; position < line.size(); ++position) {
        const char byte = line[position];
        if (byte == ')' && lastQuote != none && separators > 0) {
            // The second group ends at lastQuote and must not be empty; separators close at
            // ever later quotes, so the newest one that leaves it a byte gives the longest
            // first group.
            const std::size_t kept = separators < recent.size() ? separators : recent.size();
            for (std::size_t index = kept; index-- > 0;) {
                const Separator &separator = recent[(separators - kept + index) % recent.size()];
                if (separator.close + 2 <= lastQuote) {
                    match.groupBegin[0] = first;
                    match.groupEnd[0] = separator.open;
                    match.groupBegin[1] = separator.close + 1;
                    match.groupEnd[1] = lastQuote;
                    match.end = position + 1;
                    return true;
                }
            }
        }

        if (byte == '"') {
            if (state == AfterComma) {
                recent[separators % recent.size()] = {separatorOpen, position};
                ++separators;
            }
            // A quote ends group 1 only when group 1 keeps at least one byte.
            state = position > first ? BeforeComma : Outside;
            separatorOpen = position;
            lastQuote = position;
        } else if (spaceAt(line, position)) {
            // white space leaves both the separator and lastQuote as they are
        } else {
            state = byte == ',' && state == BeforeComma ? AfterComma : Outside;
            lastQuote = none;
        }
    }
    return false;
}

bool findDefineElement(std::string_view line, std::size_t from, Match &match)
{
    static constexpr std::string_view lead = ".defineElement";
    for (std::size_t at = line.find(lead, from); at != none; at = line.find(lead, at + 1)) {
        const std::size_t start = wordStart(line, from, at);
        if (start == at) {
            continue;
        }
        std::size_t position = skipSpaces(line, at + lead.size());
        if (!byteAt(line, position, '(')) {
            continue;
        }
        position = skipSpaces(line, position + 1);
        if (!byteAt(line, position, '"')) {
            continue;
        }
        // Every later start has its tail inside this one's.
        if (!defineElementTail(line, position + 1, match)) {
            return false;
        }
        match.begin = start;
        return true;
    }
    return false;
}

bool findNewData(std::string_view line, std::size_t from, Match &match)
{
    static constexpr std::string_view lead = ".newData";
    for (std::size_t at = line.find(lead, from); at != none; at = line.find(lead, at + 1)) {
        const std::size_t start = wordStart(line, from, at);
        if (start == at || start == from || line[start - 1] != '*') {
            continue;
        }
        std::size_t position = at + lead.size();
        match.groupBegin[0] = position;
        position = skipSpaces(line, position);
        match.groupEnd[0] = position;
        if (!byteAt(line, position, '(')) {
            continue;
        }
        match.groupBegin[1] = position;
        position = skipSpaces(line, position + 1);
        if (!byteAt(line, position, '"')) {
            continue;
        }
        // The tail ".*"\s*\): the first closing parenthesis behind a quote and white space,
        // the opening quote itself excluded. Every later start has its tail inside this one's.
        std::size_t lastQuote = none;
        for (++position; position < line.size(); ++position) {
            const char byte = line[position];
            if (byte == ')' && lastQuote != none) {
                match.begin = start - 1;
                match.end = match.groupEnd[1] = position + 1;
                return true;
            }
            if (byte == '"') {
                lastQuote = position;
            } else if (!spaceAt(line, position)) {
                lastQuote = none;
            }
        }
        return false;
    }
    return false;
}

bool findNamespace(std::string_view line, std::size_t from, Match &match)
{
    static constexpr std::string_view lead = "namespace";
    for (std::size_t at = line.find(lead, from); at != none; at = line.find(lead, at + 1)) {
        const std::size_t spaces = at + lead.size();
        const std::size_t position = skipSpaces(line, spaces);
        if (position == spaces || !textAt(line, position, "QtTest")) {
            continue;
        }
        match.begin = at;
        match.end = position + 6;
        match.groupBegin[0] = spaces;
        match.groupEnd[0] = position;
        return true;
    }
    return false;
}

bool findQualifiedName(std::string_view line, std::size_t from, Match &match)
{
    static constexpr std::string_view lead = "QtTest";
    for (std::size_t at = line.find(lead, from); at != none; at = line.find(lead, at + 1)) {
        const std::size_t spaces = at + lead.size();
        const std::size_t position = skipSpaces(line, spaces);
        if (!textAt(line, position, "::")) {
            continue;
        }
        match.begin = at;
        match.end = position + 2;
        match.groupBegin[0] = spaces;
        match.groupEnd[0] = position;
        return true;
    }
    return false;
}

} // namespace

bool find(Pattern pattern, std::string_view line, std::size_t from, Match &match)
{
    switch (pattern) {
    case Pattern::DataHeader:
        return findDataHeader(line, from, match);
    case Pattern::DefineElement:
        return findDefineElement(line, from, match);
    case Pattern::NewData:
        return findNewData(line, from, match);
    case Pattern::Namespace:
        return findNamespace(line, from, match);
    case Pattern::QualifiedName:
        return findQualifiedName(line, from, match);
    }
    return false;
}

bool findMacro(std::string_view name, std::string_view line, std::size_t from, Match &match)
{
    for (std::size_t at = line.find(name, from); at != none; at = line.find(name, at + 1)) {
        if (at > 0 && wordAt(line, at - 1)) {
            continue;
        }
        const std::size_t spaces = at + name.size();
        const std::size_t position = skipSpaces(line, spaces);
        if (!byteAt(line, position, '(')) {
            continue;
        }
        match.begin = at;
        match.end = position + 1;
        match.groupBegin[0] = spaces;
        match.groupEnd[0] = position + 1;
        return true;
    }
    return false;
}

bool isSpace(unsigned char byte)
{
    return byteClasses.space[byte];
}

bool isWord(unsigned char byte)
{
    return byteClasses.word[byte];
}

} // namespace LinePatterns
