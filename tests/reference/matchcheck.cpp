/*
 * Runs each rule's search on one line twice, with QRegExp and with LinePatterns, and reports the
 * first disagreement as readable text. firstMatchDifference feeds the fixed patterns and then the
 * macros to compare, wrapping each LinePatterns call in a Finder so that one loop serves both
 * kinds. Both results are turned into strings by describe, so a single string comparison covers
 * presence, offsets and groups. Offsets can be compared directly because the QString holds one
 * character for each byte of the line.
 */
#include "matchcheck.h"

#include "linepatterns.h"
#include "referencerules.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>

namespace
{

using Finder = std::function<bool(std::string_view, std::size_t, LinePatterns::Match &)>;

std::string quoted(std::string_view text)
{
    std::string result = "\"";
    for (const char byte : text) {
        // Without this cast, bytes from 0x80 up would be negative where char is signed. As it is,
        // an escape has four characters and fits the buffer: a tab becomes \x09, a quote \x22.
        const unsigned char code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code >= 0x7f || byte == '"' || byte == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", code);
            result += escaped;
        } else {
            result += byte;
        }
    }
    return result + '"';
}

std::string describe(bool found, std::size_t begin, std::size_t end, std::string_view group1, std::string_view group2)
{
    // The offsets mean nothing here: compare passes QRegExp's -1 converted to std::size_t.
    if (!found) {
        return "no match";
    }
    return "[" + std::to_string(begin) + ", " + std::to_string(end) + ") groups " + quoted(group1) + " "
        + quoted(group2);
}

std::string compare(const char *what, const QRegExp &pattern, const Finder &find, std::string_view line,
                    const QString &text)
{
    QRegExp rx = pattern;
    std::size_t from = 0;
    for (;;) {
        const int position = rx.indexIn(text, int(from));
        LinePatterns::Match match;
        const bool found = find(line, from, match);
        const bool expected = position >= 0;
        const QByteArray cap1 = rx.cap(1).toLatin1();
        // For a pattern with one group, the second is left empty on both sides and so cannot cause
        // a difference.
        const QByteArray cap2 = rx.captureCount() >= 2 ? rx.cap(2).toLatin1() : QByteArray();
        const std::string_view group1 = found ? match.group(line, 1) : std::string_view();
        const std::string_view group2 = found && rx.captureCount() >= 2 ? match.group(line, 2) : std::string_view();
        const std::string wanted = describe(expected, std::size_t(position), std::size_t(position) + std::size_t(rx.matchedLength()),
                                            std::string_view(cap1.constData(), std::size_t(cap1.size())),
                                            std::string_view(cap2.constData(), std::size_t(cap2.size())));
        const std::string got = describe(found, match.begin, match.end, group1, group2);
        if (wanted != got) {
            return std::string(what) + " from " + std::to_string(from) + " in " + quoted(line) + ": QRegExp "
                + wanted + ", matcher " + got;
        }
        if (!found) {
            return std::string();
        }
        // Both sides have agreed on this end, so they go on from the same place. In "QtTest::a
        // QtTest::b" callRx matches [0, 8), then [10, 18), and the search from 18 finds nothing
        // and ends the loop. Each pattern contains literal text, so an agreed match is not empty
        // and the position grows.
        from = match.end;
    }
}

} // namespace

std::string firstMatchDifference(const ReferenceRules &reference, std::string_view line)
{
    using LinePatterns::Pattern;
    const QString text = QString::fromLatin1(line.data(), qsizetype(line.size()));
    const auto pattern = [](Pattern which) {
        // The value is captured by copy because the returned lambda outlives this call.
        return [which](std::string_view in, std::size_t from, LinePatterns::Match &match) {
            return LinePatterns::find(which, in, from, match);
        };
    };
    const struct
    {
        const char *name;
        const QRegExp &rx;
        Pattern pattern;
    } patterns[] = {
        {"dataHeaderRx", reference.dataHeaderRx, Pattern::DataHeader},
        {"defElemRx", reference.defElemRx, Pattern::DefineElement},
        {"addDataRx", reference.addDataRx, Pattern::NewData},
        {"nsRx", reference.nsRx, Pattern::Namespace},
        {"callRx", reference.callRx, Pattern::QualifiedName},
    };
    for (const auto &entry : patterns) {
        std::string difference = compare(entry.name, entry.rx, pattern(entry.pattern), line, text);
        if (!difference.empty()) {
            return difference;
        }
    }
    for (int index = 0; index < ReferenceRules::macroCount; ++index) {
        const std::string_view name = ReferenceRules::macroNames[index];
        const Finder find = [name](std::string_view in, std::size_t from, LinePatterns::Match &match) {
            return LinePatterns::findMacro(name, in, from, match);
        };
        std::string difference = compare(ReferenceRules::macroNames[index], reference.macroRx[index], find, line, text);
        if (!difference.empty()) {
            return difference;
        }
    }
    return std::string();
}
