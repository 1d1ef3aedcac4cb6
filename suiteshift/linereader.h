#ifndef LINEREADER_H
#define LINEREADER_H

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

/*
 * Splits a file, or bytes in memory, into lines as the rewrite rules take them: each line
 * with its "\n", a "\r" right before that "\n" dropped; a last line without "\n" keeps
 * every byte, a lone "\r" included.
 *
 * A file is read through one fixed buffer. A line that does not fit in it is gathered in a
 * string of its own, so memory grows with the longest line, never with the file.
 */
class LineReader
{
public:
    enum Status {
        Line,
        End,
        ReadError, // errorCode() tells why
    };

    static constexpr std::size_t defaultBufferSize = std::size_t(1) << 18;

    // Reads from the file's current position; the descriptor stays the caller's.
    explicit LineReader(int fd, std::size_t bufferSize = defaultBufferSize);
    // Splits size bytes at data, which must outlive the reader.
    LineReader(const char *data, std::size_t size);

    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The next line; the view stays valid until the next call.
    Status next(std::string_view &line);

    // Bytes taken from the input for the lines returned so far, line ends as they were in it:
    // where the next line begins.
    qint64 offset() const { return bufferOffset + qint64(begin); }

    // Starts again from the first byte: a file is read from its start again.
    bool rewind();

    int errorCode() const { return error; }

private:
    bool fill();
    std::string_view lineEndingAt(const char *start, std::size_t length);
    std::string_view longLineEnded();

    int fd = -1;
    std::unique_ptr<char[]> storage;
    const char *data = nullptr;
    std::size_t capacity = 0;
    std::size_t begin = 0; // the unread bytes are data[begin, end)
    std::size_t end = 0;
    qint64 bufferOffset = 0; // offset of data[0] in the input
    bool atEnd = false;
    int error = 0;
    std::string scratch; // a line whose "\r\n" became "\n", or one longer than the buffer
};

#endif
