#include "identity_p.h"
#include "inplace_p.h"
#include "safewrite_p.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace
{

const SafeWriteSystemCalls &sys()
{
    return safeWriteSystemCalls;
}

// Writes all bytes through writeSome(data, size, done), which writes some of them after the
// first `done` bytes and says how many, resuming after interruptions and short writes.
template<typename WriteSome> bool writeFully(const char *data, qint64 size, WriteSome writeSome)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t written = writeSome(data + done, size_t(size - done), done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

bool writeAllAt(int fd, const char *data, qint64 size, off_t offset)
{
    return writeFully(data, size, [fd, offset](const char *from, size_t count, qint64 done) {
        return sys().pwrite(fd, from, count, offset + off_t(done));
    });
}

// Reads up to count bytes at offset of the source file; a file shorter than what was written
// to it is an I/O error.
ssize_t readSome(int file, char *buffer, off_t count, off_t offset)
{
    for (;;) {
        const ssize_t got = sys().pread(file, buffer, size_t(count), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            errno = EIO;
            return -1;
        }
        return got;
    }
}

constexpr off_t copyBufferSize = off_t(1) << 20;

// File systems that write every changed block anew (statfs f_type): btrfs, bcachefs, ZFS.
bool copiesOnWrite(const struct statfs &fileSystem)
{
    switch (quint32(fileSystem.f_type)) {
    case 0x9123683eU:
    case 0xca451a4eU:
    case 0x2fc12fc1U:
        return true;
    default:
        return false;
    }
}

/*
 * Whether the free space, as an unprivileged user sees it, covers writing the new contents
 * over the file; on a file system that writes in place, overwriting takes no new blocks. On
 * copy-on-write, every block written takes a new one, and the old ones are freed only after
 * the write; some room is left for the checksums and extent records that go with them.
 */
bool roomToOverwrite(int fd, off_t newSize)
{
    struct statfs fileSystem;
    if (sys().fstatfs(fd, &fileSystem) != 0 || !copiesOnWrite(fileSystem)) {
        return true;
    }
    const quint64 block = quint64(fileSystem.f_frsize > 0 ? fileSystem.f_frsize : fileSystem.f_bsize);
    const quint64 blocks = (quint64(newSize) + block - 1) / block;
    if (quint64(fileSystem.f_bavail) >= blocks + blocks / 32 + 64) {
        return true;
    }
    errno = ENOSPC;
    return false;
}

} // namespace

namespace InPlace
{

bool writeAll(int fd, const char *data, qint64 size)
{
    return writeFully(
        data, size, [fd](const char *from, size_t count, qint64) { return sys().write(fd, from, count); });
}

bool Source::copyTo(int fd, off_t offset, off_t count) const
{
    if (memory) {
        return writeAllAt(fd, memory->constData() + offset, count, offset);
    }
    std::vector<char> buffer(size_t(std::min(count, copyBufferSize)));
    while (count > 0) {
        const ssize_t got = readSome(file, buffer.data(), std::min(count, off_t(buffer.size())), offset);
        if (got < 0 || !writeAllAt(fd, buffer.data(), got, offset)) {
            return false;
        }
        offset += got;
        count -= got;
    }
    return true;
}

bool Source::streamTo(int fd) const
{
    if (memory) {
        return writeAll(fd, memory->constData(), memory->size());
    }
    std::vector<char> buffer(static_cast<size_t>(copyBufferSize));
    for (off_t offset = 0; offset < length;) {
        const ssize_t got = readSome(file, buffer.data(), std::min(length - offset, copyBufferSize), offset);
        if (got < 0 || !writeAll(fd, buffer.data(), got)) {
            return false;
        }
        offset += got;
    }
    return true;
}

/*
 * The size is taken now, with the file locked, so that a line another program appended since
 * the file was read is written over too, and the file ends at exactly the new size. The space
 * is reserved first (fallocate, which leaves the size alone), and the part past the old end is
 * written before any old byte changes, so that a full disk, a quota or a file-size limit (which
 * fallocate does not check) fails while the old contents are whole; the file is then cut back
 * to its old length. Where the file system cannot reserve, writing that part first still
 * claims the only space that overwriting needs on a file system that writes in place. A
 * copy-on-write file system needs new blocks for the overwritten ones too, which nothing
 * reserves: there the free space must cover the whole new contents before anything is
 * written.
 */
Result overwrite(int fd, const Source &source)
{
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return Result::FailedWhole;
    }
    const off_t oldSize = status.st_size;
    const off_t newSize = source.size();
    if (!roomToOverwrite(fd, newSize)) {
        return Result::FailedWhole;
    }
    const Identity::WriteClears clears(fd, status);
    const auto cutBack = [fd, oldSize, &clears]() {
        const int errorCode = errno;
        const bool cut = sys().ftruncate(fd, oldSize) == 0;
        if (cut) {
            clears.giveBack(fd);
        }
        errno = errorCode;
        return cut ? Result::FailedWhole : Result::FailedCut;
    };
    if (newSize > 0 && sys().fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        return cutBack(); // blocks reserved past the end before the failure go with the cut
    }
    if (newSize > oldSize && !source.copyTo(fd, oldSize, newSize - oldSize)) {
        return cutBack();
    }
    if (!source.copyTo(fd, 0, std::min(oldSize, newSize)) || sys().ftruncate(fd, newSize) != 0) {
        return Result::FailedCut;
    }
    clears.giveBack(fd);
    return Result::Written;
}

} // namespace InPlace
