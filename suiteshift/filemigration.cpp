#include "filemigration.h"

#include "rewriterules.h"
#include "safewrite.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace
{

void appendBlock(QByteArray &listing, int lineNumber, const QString &origLine, const QString &line)
{
    const QByteArray number = QByteArray::number(lineNumber);
    listing.append(number).append('c').append(number).append('\n');
    listing.append('<').append(origLine.toLocal8Bit());
    listing.append("---\n>").append(line.toLocal8Bit());
}

void writeToStandardOutput(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// qFatal aborts, and abort() drops what standard output still buffers: flush it first, so
// that the listing of the files before this one reaches its reader whole.
[[noreturn]] void fatal(const char *format, const char *argument, const QString &error)
{
    std::fflush(stdout);
    qFatal(format, argument, qPrintable(error));
    std::abort(); // qFatal does not return; this tells the compiler so
}

QByteArray readAll(QFile &file, const char *argument)
{
    QByteArray contents;
    const qint64 expectedSize = file.size();
    if (expectedSize > 0) {
        contents.reserve(qsizetype(expectedSize));
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof(buffer));
        if (count < 0) {
            fatal("Unable to read file '%s': %s", argument, file.errorString());
        }
        if (count == 0) {
            return contents;
        }
        contents.append(buffer, qsizetype(count));
    }
}

} // namespace

int migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents,
                QByteArray *listing)
{
    if (newContents) {
        newContents->clear();
        newContents->reserve(input.size());
    }
    const char *const begin = input.constData();
    const char *const end = begin + input.size();
    int lineNumber = 0;
    int changedLines = 0;
    for (const char *start = begin; start < end;) {
        const void *newline = std::memchr(start, '\n', size_t(end - start));
        const char *next = newline ? static_cast<const char *>(newline) + 1 : end;
        // The line as the rules see it: a "\r" right before the final "\n" is dropped.
        qsizetype length = next - start;
        const bool crlf = newline && length >= 2 && next[-2] == '\r';
        ++lineNumber;

        if (!RewriteRules::mayChange(start, length)) {
            if (newContents) {
                if (crlf) {
                    newContents->append(start, length - 2).append('\n');
                } else {
                    newContents->append(start, length);
                }
            }
            start = next;
            continue;
        }

        QString origLine = QString::fromLatin1(start, crlf ? length - 2 : length);
        if (crlf) {
            origLine += QLatin1Char('\n');
        }
        QString line = origLine;
        rules.rewriteLine(line);
        if (line != origLine) {
            ++changedLines;
            if (listing) {
                appendBlock(*listing, lineNumber, origLine, line);
            }
        }
        if (newContents) {
            *newContents += line.toLatin1();
        }
        start = next;
    }
    return changedLines;
}

void migrateFile(const char *argument, bool printDiff, const RewriteRules &rules)
{
    const QString fileName = QString::fromLocal8Bit(argument);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fatal("Unable to open file '%s' for reading: %s", argument, file.errorString());
    }

    if (printDiff) {
        writeToStandardOutput(QByteArray("diff ") + argument + '\n');
        QByteArray listing;
        migrateText(readAll(file, argument), rules, nullptr, &listing);
        writeToStandardOutput(listing);
        return;
    }

    QByteArray newContents;
    const int changedLines = migrateText(readAll(file, argument), rules, &newContents, nullptr);
    file.close();
    qDebug("%s: %d change%s made.", argument, changedLines, changedLines == 1 ? "" : "s");
    if (changedLines == 0) {
        return;
    }
    const SafeWriteResult result = safeWriteFile(fileName, newContents);
    if (result.status == SafeWriteResult::OpenFailed) {
        fatal("Unable to open file '%s' for writing: %s", argument, result.errorString);
    }
    if (result.status == SafeWriteResult::WriteFailed) {
        fatal("Unable to write file '%s': %s", argument, result.errorString);
    }
}
