// libFuzzer target for the line rules and the per-file cycle around them.
//
// The input is taken as the bytes of a file. For every line, the fast path (the guarded rules,
// and migrateText(), which skips any line that mayChange() rules out) must give exactly what
// the plain rule chain gives; no rule may touch the line end. Any difference aborts, which
// libFuzzer reports as a crash and keeps as an input to replay.

#include "filemigration.h"
#include "rewriterules.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

[[noreturn]] void mismatch(const char *what, int lineNumber, const QString &expected, const QString &actual)
{
    std::fprintf(stderr, "%s differs in line %d\n  plain chain: %s\n  fast path:   %s\n", what, lineNumber,
                 expected.toLatin1().toHex(' ').constData(), actual.toLatin1().toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const RewriteRules rules;

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const char *const begin = input.constData();
    const char *const end = begin + input.size();

    // What migrateText() has to produce, built from the plain chain on every line.
    QByteArray expectedContents;
    QByteArray expectedListing;
    int expectedChanges = 0;
    int lineNumber = 0;
    for (const char *start = begin; start < end;) {
        const void *newline = std::memchr(start, '\n', std::size_t(end - start));
        const char *next = newline ? static_cast<const char *>(newline) + 1 : end;
        const qsizetype length = next - start;
        const bool crlf = newline && length >= 2 && next[-2] == '\r';
        ++lineNumber;

        QString origLine = QString::fromLatin1(start, crlf ? length - 2 : length);
        if (crlf) {
            origLine += QLatin1Char('\n');
        }
        QString plain = origLine;
        rules.rewriteLineUnguarded(plain);
        QString guarded = origLine;
        rules.rewriteLine(guarded);

        if (guarded != plain) {
            mismatch("rewriteLine()", lineNumber, plain, guarded);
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
    const int changes = migrateText(input, rules, &contents, &listing);
    if (changes != expectedChanges || contents != expectedContents || listing != expectedListing) {
        std::fprintf(stderr, "migrateText() reports %d changes, the plain chain %d\n", changes, expectedChanges);
        mismatch("migrateText()", 0, QString::fromLatin1(expectedContents), QString::fromLatin1(contents));
    }
    return 0;
}
