/*
 * Cuts input into lines by searching for "\n" in a window of unread bytes, which next() advances
 * and fill() extends by one read at a time. Memory input starts with the window full and atEnd
 * set, so fill() is never reached for it. A line is returned as a view into the window where
 * possible, and through scratch when it outgrows the buffer or loses a "\r".
 */
#include "linereader.h"
#include "linereader_p.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

ssize_t (*lineReaderRead)(int fd, void *buffer, size_t size) = ::read;

LineReader::LineReader(int fileDescriptor, std::size_t bufferSize)
    : fd(fileDescriptor)
    , storage(new char[bufferSize])
    , data(storage.get())
    , capacity(bufferSize)
{
}

LineReader::LineReader(const char *bytes, std::size_t size)
    : data(bytes)
    , capacity(size)
    , end(size)
    , atEnd(true)
{
}

bool LineReader::rewind()
{
    // Memory input keeps atEnd set, since next() must not go on to fill() without a descriptor.
    if (fd < 0) {
        begin = 0;
        return true;
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        error = errno;
        return false;
    }
    begin = end = 0;
    bufferOffset = 0;
    atEnd = false;
    return true;
}

// Reads once into the free end of the buffer.
bool LineReader::fill()
{
    char *const buffer = storage.get();
    for (;;) {
        const ssize_t count = lineReaderRead(fd, buffer + end, capacity - end);
        if (count > 0) {
            end += std::size_t(count);
            return true;
        }
        // A read of 0 bytes counts as success: next() loops once more and hands out what is left
        // before it returns End.
        if (count == 0) {
            atEnd = true;
            return true;
        }
        if (errno != EINTR) {
            error = errno;
            return false;
        }
    }
}

std::string_view LineReader::lineEndingAt(const char *start, std::size_t length)
{
    if (length >= 2 && start[length - 2] == '\r') {
        // The input bytes stay untouched, so the shortened line is built in scratch: "ab\r\n",
        // length 4, becomes "ab\n".
        scratch.assign(start, length - 2);
        scratch += '\n';
        return scratch;
    }
    // A line longer than the buffer may have left a large string behind; let it go.
    if (scratch.capacity() > 2 * capacity) {
        std::string().swap(scratch);
    }
    return {start, length};
}

std::string_view LineReader::longLineEnded()
{
    const std::size_t length = scratch.size();
    // Tested on the joined string, as the "\r" may have ended one buffer and the "\n" begun the
    // next.
    if (length >= 2 && scratch[length - 1] == '\n' && scratch[length - 2] == '\r') {
        scratch.erase(length - 2, 1);
    }
    return scratch;
}

LineReader::Status LineReader::next(std::string_view &line)
{
    bool gathering = false; // the line so far is in scratch
    for (;;) {
        const char *const start = data + begin;
        const std::size_t available = end - begin;
        const void *newline = available > 0 ? std::memchr(start, '\n', available) : nullptr;
        if (newline) {
            const std::size_t length = std::size_t(static_cast<const char *>(newline) - start) + 1;
            begin += length;
            if (gathering) {
                scratch.append(start, length);
                line = longLineEnded();
            } else {
                line = lineEndingAt(start, length);
            }
            return Line;
        }
        if (atEnd) {
            begin = end;
            if (gathering) {
                scratch.append(start, available);
                line = scratch;
                return Line;
            }
            if (available == 0) {
                return End;
            }
            line = {start, available};
            return Line;
        }
        // No line end among the bytes read: make room and read more.
        char *const buffer = storage.get();
        // fill() needs free room, because a read into none returns 0 and would pass for the end of
        // the file. With a buffer of 4 bytes and "abcdef\n", "abcd" moves to scratch and the next
        // read starts at 0.
        if (gathering || (begin == 0 && end == capacity)) {
            if (!gathering) {
                scratch.clear();
                gathering = true;
            }
            scratch.append(start, available);
            bufferOffset += qint64(end);
            begin = end = 0;
        } else if (begin > 0) {
            std::memmove(buffer, start, available);
            bufferOffset += qint64(begin);
            begin = 0;
            end = available;
        }
        if (!fill()) {
            return ReadError;
        }
    }
}
