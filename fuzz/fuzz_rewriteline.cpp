// libFuzzer target for the line rules and the per-file cycle around them.
//
// The input is taken as the bytes of a file. For every line, each search of each pattern must
// find what QRegExp finds, with the same groups; the rules must rewrite the line as the QRegExp
// chain does, without touching its line end, and mayChange() must not rule out a line that
// changes; and migrateText() must give what those lines add up to. Any difference aborts, which
// libFuzzer reports as a crash and keeps as an input to replay. At exit it prints how many lines
// it compared, by length.

#include "filemigration.h"
#include "matchcheck.h"
#include "referencerules.h"
#include "rewriterules.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{

[[noreturn]] void mismatch(const char *what, qint64 lineNumber, const QString &expected, const QString &actual)
{
    std::fprintf(stderr, "%s differs in line %lld\n  QRegExp chain: %s\n  rules:         %s\n", what,
                 static_cast<long long>(lineNumber), expected.toLatin1().toHex(' ').constData(),
                 actual.toLatin1().toHex(' ').constData());
    std::abort();
}

// Lines compared, by the bit length of their size: [0] empty, [n] 2^(n-1) to 2^n - 1 bytes.
std::array<unsigned long long, 40> linesBySize{};

void printLineCounts()
{
    unsigned long long total = 0;
    for (const unsigned long long count : linesBySize) {
        total += count;
    }
    std::fprintf(stderr, "lines compared with the QRegExp chain: %llu; by size:", total);
    for (std::size_t bits = 0; bits < linesBySize.size(); ++bits) {
        if (linesBySize[bits] != 0) {
            std::fprintf(stderr, " <%llu: %llu", 1ull << bits, linesBySize[bits]);
        }
    }
    std::fprintf(stderr, "\n");
}

void countLine(std::size_t size)
{
    static const bool registered = std::atexit(printLineCounts) == 0;
    (void)registered;
    std::size_t bits = 0;
    while (bits + 1 < linesBySize.size() && (size >> bits) != 0) {
        ++bits;
    }
    ++linesBySize[bits];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const RewriteRules rules;
    static const ReferenceRules reference;

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const char *const begin = input.constData();
    const char *const end = begin + input.size();

    // What migrateText() has to produce, built from the QRegExp chain on every line.
    QByteArray expectedContents;
    QByteArray expectedListing;
    qint64 expectedChanges = 0;
    qint64 lineNumber = 0;
    for (const char *start = begin; start < end;) {
        const void *newline = std::memchr(start, '\n', std::size_t(end - start));
        const char *next = newline ? static_cast<const char *>(newline) + 1 : end;
        const qsizetype length = next - start;
        const bool crlf = newline && length >= 2 && next[-2] == '\r';
        ++lineNumber;

        QByteArray bytes(start, crlf ? length - 2 : length);
        if (crlf) {
            bytes += '\n';
        }
        const std::string_view line(bytes.constData(), std::size_t(bytes.size()));
        countLine(line.size());

        const std::string difference = firstMatchDifference(reference, line);
        if (!difference.empty()) {
            std::fprintf(stderr, "line %lld: %s\n", static_cast<long long>(lineNumber), difference.c_str());
            std::abort();
        }

        const QString origLine = QString::fromLatin1(bytes.constData(), bytes.size());
        QString plain = origLine;
        reference.rewriteLine(plain);
        std::string newLine;
        const bool changed = rules.rewriteLine(line, newLine);
        const QString rewritten = changed ? QString::fromLatin1(newLine.data(), qsizetype(newLine.size())) : origLine;
        if (rewritten != plain || changed != (plain != origLine)) {
            mismatch("rewriteLine()", lineNumber, plain, rewritten);
        }
        if (plain.endsWith(QLatin1Char('\n')) != origLine.endsWith(QLatin1Char('\n'))) {
            mismatch("the line end", lineNumber, origLine, plain);
        }
        if (plain != origLine) {
            if (!RewriteRules::mayChange(start, length)) {
                mismatch("mayChange() said no rule applies, yet the line", lineNumber, origLine, plain);
            }
            ++expectedChanges;
            const QByteArray number = QByteArray::number(lineNumber);
            expectedListing += number + 'c' + number + '\n';
            expectedListing += '<' + origLine.toLocal8Bit() + "---\n>" + plain.toLocal8Bit();
        }
        expectedContents += plain.toLatin1();
        start = next;
    }

    QByteArray contents;
    QByteArray listing;
    const qint64 changes = migrateText(input, rules, &contents, &listing);
    if (changes != expectedChanges || contents != expectedContents || listing != expectedListing) {
        std::fprintf(stderr, "migrateText() reports %lld changes, the QRegExp chain %lld\n",
                     static_cast<long long>(changes), static_cast<long long>(expectedChanges));
        mismatch("migrateText()", 0, QString::fromLatin1(expectedContents.constData(), expectedContents.size()),
                 QString::fromLatin1(contents.constData(), contents.size()));
    }
    return 0;
}
