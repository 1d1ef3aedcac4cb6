#include "filemigration.h"

#include "linereader.h"
#include "messages.h"
#include "rewriterules.h"
#include "safewrite.h"
#include "waitlimit.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// New text is handed to the safe save in pieces of about this size.
constexpr std::size_t outputChunkSize = std::size_t(1) << 18;

// Up to the first changed line, the lines read are kept up to this size, so that a small file
// is read once. Past it, the unchanged beginning is read again once a change turns up.
constexpr std::size_t heldBeginningLimit = std::size_t(1) << 20;

bool isAscii(std::string_view text)
{
    // Eight bytes at a time: the listing checks every changed line, both old and new.
    std::uint64_t bits = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        bits |= word;
    }
    for (; at < text.size(); ++at) {
        bits |= static_cast<unsigned char>(text[at]);
    }
    return (bits & 0x8080808080808080u) == 0;
}

// Hands the Latin-1 text to sink in the local 8-bit encoding.
template<typename Sink> void toLocal8Bit(std::string_view latin1, Sink &&sink)
{
    if (isAscii(latin1)) {
        sink(latin1);
        return;
    }
    // One Latin-1 character is one byte, so the text converts piece by piece, and the pieces
    // stay within the sizes that the toolkit's strings hold.
    constexpr std::size_t pieceSize = std::size_t(1) << 20;
    for (std::size_t at = 0; at < latin1.size(); at += pieceSize) {
        const std::size_t size = std::min(pieceSize, latin1.size() - at);
        const QByteArray local = QString::fromLatin1(latin1.data() + at, qsizetype(size)).toLocal8Bit();
        sink(std::string_view(local.constData(), std::size_t(local.size())));
    }
}

// Hands the listing block of a changed line to sink in pieces, so that a long line is not
// copied whole once more.
template<typename Sink>
void listingBlock(qint64 lineNumber, std::string_view oldLine, std::string_view newLine, Sink &&sink)
{
    char header[56];
    char *end = std::to_chars(header, header + 24, lineNumber).ptr;
    const std::size_t numberLength = std::size_t(end - header);
    *end++ = 'c';
    std::memcpy(end, header, numberLength);
    end += numberLength;
    *end++ = '\n';
    *end++ = '<';
    sink(std::string_view(header, std::size_t(end - header)));
    toLocal8Bit(oldLine, sink);
    sink(std::string_view("---\n>"));
    toLocal8Bit(newLine, sink);
}

[[noreturn]] void standardOutputFailed(int errorCode)
{
    fatalMessage("Unable to write to standard output: %s", std::strerror(errorCode ? errorCode : EIO));
}

void writeStandardOutput(std::string_view bytes)
{
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        standardOutputFailed(errno);
    }
}

void flushStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0) {
        standardOutputFailed(errno);
    }
}

[[noreturn]] void readFailed(const char *argument, int errorCode)
{
    fatalMessage("Unable to read file '%s': %s", argument, std::strerror(errorCode));
}

// Opens the file by the argument's bytes, and says whether the name was a symbolic link. A
// directory opens for reading on this system but holds no lines, so it is refused here, as a
// file that cannot be opened. With locking, a regular file is read under a shared lock.
int openForReading(const char *argument, bool locking, bool &regular, bool &link)
{
    int fd = ::open(argument, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    link = fd < 0 && errno == ELOOP;
    if (link) {
        fd = ::open(argument, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    }
    int errorCode = errno;
    struct stat status;
    if (fd >= 0 && ::fstat(fd, &status) == 0) {
        if (!S_ISDIR(status.st_mode)) {
            regular = S_ISREG(status.st_mode);
            // Another run overwriting it in place waits until this one has read it, and this
            // one until that one is done: it is read old or new, never half of each. A
            // listing, which writes nothing, takes no lock, so that a reader of its output
            // that stops (a pager) holds up no one.
            if (regular && locking && !WaitLimit::lock(fd, LOCK_SH)) {
                fatalMessage("Unable to read file '%s': Another program holds a lock on the file", argument);
            }
            return fd;
        }
        errorCode = EISDIR;
        ::close(fd);
    } else if (fd >= 0) {
        regular = false;
        return fd;
    }
    fatalMessage("Unable to open file '%s' for reading: %s", argument, std::strerror(errorCode));
}

void listFile(int fd, const char *argument, const RewriteRules &rules)
{
    writeStandardOutput(std::string("diff ") + argument + '\n');
    LineReader reader(fd);
    LineCounts counts;
    std::string_view line;
    std::string newLine;
    for (;;) {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::End) {
            break;
        }
        if (status == LineReader::ReadError) {
            readFailed(argument, reader.errorCode());
        }
        if (migrateLine(rules, line, newLine, counts)) {
            listingBlock(counts.lineNumber, line, newLine, writeStandardOutput);
        }
    }
    ::close(fd);
    // Before the next file is opened, the listing of this one must have reached its reader.
    flushStandardOutput();
}

// Gathers the new text and hands it to the safe save in large pieces. Once a write has
// failed, or when the replacement could not be opened, it takes the text and drops it: the
// lines are still counted for the summary, and commit() tells what went wrong.
class NewText
{
public:
    NewText(SafeFileWriter &fileWriter, bool open) : writer(fileWriter), writing(open) { }

    void write(std::string_view bytes)
    {
        if (!writing) {
            return;
        }
        if (buffer.size() + bytes.size() > outputChunkSize) {
            flush();
            if (bytes.size() >= outputChunkSize) {
                pass(bytes);
                return;
            }
        }
        buffer.append(bytes);
    }

    void flush()
    {
        pass(buffer);
        buffer.clear();
    }

private:
    void pass(std::string_view bytes)
    {
        if (writing && !bytes.empty() && !writer.write(bytes.data(), qint64(bytes.size()))) {
            writing = false;
        }
    }

    SafeFileWriter &writer;
    bool writing;
    std::string buffer;
};

void endOnSaveFailure(const char *argument, const SafeWriteResult &result)
{
    if (!result.keptCopy.isEmpty()) {
        fatalMessage("Unable to write file '%s': %s; its whole new text is kept in '%s'", argument,
            qPrintable(result.errorString), result.keptCopy.constData());
    }
    if (result.status == SafeWriteResult::OpenFailed) {
        fatalMessage("Unable to open file '%s' for writing: %s", argument, qPrintable(result.errorString));
    }
    if (result.status == SafeWriteResult::WriteFailed) {
        fatalMessage("Unable to write file '%s': %s", argument, qPrintable(result.errorString));
    }
}

void rewriteFile(int fd, bool regular, bool link, const char *argument, const RewriteRules &rules)
{
    LineReader reader(fd);
    LineCounts counts;
    std::string_view line;
    std::string newLine;
    SafeFileWriter writer { QByteArray(argument) };
    if (!link) {
        writer.refuseLink(); // the file written is the file read
    }
    const auto nextLine = [&]() {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::ReadError) {
            writer.discard(); // the fatal end runs no destructor
            readFailed(argument, reader.errorCode());
        }
        return status == LineReader::Line;
    };

    // Up to the first change nothing is written, so a file that keeps its text is never
    // replaced. Only a file that can be read again is let go of on the way.
    std::string beginning;
    bool holdingBeginning = true;
    qint64 changeOffset = -1;
    for (;;) {
        const qint64 lineOffset = reader.offset();
        if (!nextLine()) {
            break;
        }
        if (migrateLine(rules, line, newLine, counts)) {
            changeOffset = lineOffset;
            break;
        }
        if (holdingBeginning) {
            if (regular && beginning.size() + line.size() > heldBeginningLimit) {
                holdingBeginning = false;
                std::string().swap(beginning);
            } else {
                beginning.append(line);
            }
        }
    }
    if (counts.changedLines == 0) {
        ::close(fd);
        printMessage("%s", summaryLine(argument, 0).constData());
        return;
    }

    // A pipe or a device is read to its end and let go of before it is opened for writing: a
    // pipe that this process held open for writing would never end, and one that it still
    // read would open for writing at once, reader or not, and the new text go to nobody.
    if (!regular) {
        // Still held whole, as nothing is let go of for such a file.
        beginning.append(newLine);
        newLine.clear();
        std::string changed;
        while (nextLine()) {
            beginning.append(migrateLine(rules, line, changed, counts) ? std::string_view(changed) : line);
        }
        ::close(fd);
        fd = -1;
    }

    const SafeWriteResult opened = writer.open();
    NewText newText(writer, opened.ok());
    if (opened.ok()) {
        if (holdingBeginning) {
            newText.write(beginning);
        } else {
            // The unchanged lines before the change, read again and written as they were
            // taken, and then the changed line again, which is already at hand.
            if (!reader.rewind()) {
                writer.discard();
                readFailed(argument, reader.errorCode());
            }
            while (reader.offset() < changeOffset && nextLine()) {
                newText.write(line);
            }
            nextLine();
        }
        newText.write(newLine);
    }
    std::string().swap(beginning);

    while (fd >= 0 && nextLine()) {
        newText.write(migrateLine(rules, line, newLine, counts) ? std::string_view(newLine) : line);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    newText.flush();

    printMessage("%s", summaryLine(argument, counts.changedLines).constData());
    // open() fails with WriteFailed too: a temporary file that cannot be made on a full disk
    // is a failed write, not a refusal of the file.
    endOnSaveFailure(argument, opened.ok() ? writer.commit() : opened);
}

} // namespace

bool migrateLine(const RewriteRules &rules, std::string_view line, std::string &newLine, LineCounts &counts)
{
    ++counts.lineNumber;
    if (!RewriteRules::mayChange(line.data(), qsizetype(line.size())) || !rules.rewriteLine(line, newLine)) {
        return false;
    }
    ++counts.changedLines;
    return true;
}

QByteArray summaryLine(const char *argument, qint64 changedLines)
{
    char count[48];
    std::snprintf(count, sizeof(count), ": %lld change%s made.", static_cast<long long>(changedLines),
        changedLines == 1 ? "" : "s");
    return QByteArray(argument).append(count);
}

qint64 migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents, QByteArray *listing)
{
    LineCounts counts;
    return migrateText(input, rules, newContents, listing, counts);
}

qint64 migrateText(const QByteArray &input, const RewriteRules &rules, QByteArray *newContents, QByteArray *listing,
    LineCounts &counts)
{
    if (newContents) {
        newContents->clear();
        newContents->reserve(input.size());
    }
    LineReader reader(input.constData(), std::size_t(input.size()));
    std::string_view line;
    std::string newLine;
    while (reader.next(line) == LineReader::Line) {
        if (!migrateLine(rules, line, newLine, counts)) {
            if (newContents) {
                newContents->append(line.data(), qsizetype(line.size()));
            }
            continue;
        }
        if (listing) {
            listingBlock(counts.lineNumber, line, newLine,
                [&](std::string_view piece) { listing->append(piece.data(), qsizetype(piece.size())); });
        }
        if (newContents) {
            newContents->append(newLine.data(), qsizetype(newLine.size()));
        }
    }
    return counts.changedLines;
}

void migrateFile(const char *argument, bool printDiff, const RewriteRules &rules)
{
    bool regular = false;
    bool link = false;
    const int fd = openForReading(argument, !printDiff, regular, link);
    if (printDiff) {
        listFile(fd, argument, rules);
    } else {
        rewriteFile(fd, regular, link, argument, rules);
    }
}
