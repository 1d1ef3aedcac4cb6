#ifndef INPLACE_P_H
#define INPLACE_P_H

#include <QByteArray>

#include <sys/types.h>

// Writing whole buffers, and writing new contents over a file's old ones.
namespace InPlace
{

// Writes all bytes at the current position, resuming after interruptions and short writes.
bool writeAll(int fd, const char *data, qint64 size);

/*
 * Where the new contents come from: gathered in memory, or a temporary file that holds them
 * whole.
 */
class Source
{
public:
    explicit Source(const QByteArray &bytes) : memory(&bytes), length(bytes.size()) { }
    Source(int fd, off_t size) : file(fd), length(size) { }

    off_t size() const { return length; }

    // Copies the bytes [offset, offset + count) to the same place in fd.
    bool copyTo(int fd, off_t offset, off_t count) const;
    // For a file that takes no positions (a device, a pipe): the bytes in order.
    bool streamTo(int fd) const;

private:
    const QByteArray *memory = nullptr;
    int file = -1;
    off_t length = 0;
};

enum class Result {
    Written,
    FailedWhole, // nothing of the old contents changed
    FailedCut, // some old bytes were overwritten: the file is neither old nor new
};

/*
 * Writes the contents over the regular file fd, which the caller has locked, so that it ends
 * at exactly their size whatever its size is now, and gives back what writing took from it
 * (see Identity::WriteClears). On a copy-on-write file system whose free space cannot cover
 * that, fails with ENOSPC before anything is written. Not synced: the caller does that.
 */
Result overwrite(int fd, const Source &source);

} // namespace InPlace

#endif
