#include "safewrite_p.h"
#include "target_p.h"
#include "waitlimit.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

namespace
{

constexpr int writeFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;

void split(const QByteArray &path, QByteArray *folder, QByteArray *name)
{
    const qsizetype slash = path.lastIndexOf('/');
    *folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    *name = path.mid(slash + 1);
}

// A folder that may be searched but not read still serves as the base of names.
int openFolder(int base, const QByteArray &path, bool *readable)
{
    int fd = ::openat(base, path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *readable = fd >= 0;
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(base, path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return fd;
}

/*
 * Opens the file for writing without waiting on it. A FIFO that nobody reads yet is opened
 * again until a reader comes, within the wait limit (past it the open fails with ENXIO and
 * noReader says so); the descriptor then blocks as usual.
 */
int openForWriting(int folder, const char *name, int flags, bool *noReader)
{
    int fd = -1;
    bool fifo = false;
    WaitLimit::retry([&]() {
        fd = safeWriteSystemCalls.openat(folder, name, flags | O_NONBLOCK, 0);
        if (fd >= 0 || errno != ENXIO) {
            return true;
        }
        struct stat status;
        fifo = ::fstatat(folder, name, &status, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) == 0
            && S_ISFIFO(status.st_mode);
        errno = ENXIO;
        return !fifo; // no driver behind a device, or a socket: no reader to wait for
    });
    *noReader = fd < 0 && fifo;
    if (fd >= 0) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            closeKeepingErrno(fd);
        }
    }
    return fd;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

namespace Target
{

Location::~Location()
{
    close();
}

void Location::close()
{
    closeKeepingErrno(fd);
    closeKeepingErrno(folder);
}

Found find(const QByteArray &path, bool followLinks, Location *where)
{
    where->close();
    QByteArray folderPath;
    QByteArray name;
    split(path, &folderPath, &name);
    if (name.isEmpty() || name == "." || name == "..") {
        // A folder, as the system says when it is opened for writing.
        where->fd = ::open(path.constData(), writeFlags);
        if (where->fd < 0 || ::fstat(where->fd, &where->status) != 0) {
            where->close();
            return Found::Failed;
        }
        return Found::Existing;
    }
    bool readable = false;
    int folder = openFolder(AT_FDCWD, folderPath, &readable);
    if (folder < 0) {
        return Found::Failed;
    }
    // Where the name leads as the system follows it, to tell a magic link (/proc/self/fd/N)
    // from a link that names a file.
    bool followed = false;
    bool noReader = false;
    struct stat expected = {};
    const int firstFolder = ::dup(folder);
    const QByteArray firstName = name;
    const auto finish = [&](Found found) {
        where->folder = folder;
        where->folderReadable = readable;
        where->folderPath = folderPath;
        where->name = name;
        const bool strayed
            = followed && (found == Found::Missing || (found == Found::Existing && !sameFile(where->status, expected)));
        if (strayed && firstFolder >= 0) {
            // The system follows it where no name leads: write through the system's own open.
            where->close();
            where->name.clear();
            where->fd = openForWriting(firstFolder, firstName.constData(), writeFlags, &noReader);
            found = where->fd >= 0 && ::fstat(where->fd, &where->status) == 0 ? Found::Existing
                : noReader                                                    ? Found::NoReader
                                                                              : Found::Failed;
        }
        int unused = firstFolder;
        closeKeepingErrno(unused);
        if (found == Found::Failed || found == Found::NoReader) {
            where->close();
        }
        return found;
    };
    for (int hops = 0; hops < 40; ++hops) {
        where->fd = openForWriting(folder, name.constData(), writeFlags | O_NOFOLLOW, &noReader);
        if (where->fd >= 0) {
            return finish(::fstat(where->fd, &where->status) == 0 ? Found::Existing : Found::Failed);
        }
        if (noReader) {
            return finish(Found::NoReader);
        }
        if (errno == ENOENT) {
            return finish(Found::Missing);
        }
        struct stat link;
        if (errno != ELOOP || ::fstatat(folder, name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISLNK(link.st_mode)) {
            return finish(Found::Failed);
        }
        if (!followLinks) {
            return finish(Found::BecameLink);
        }
        if (hops == 0) {
            followed = ::fstatat(folder, name.constData(), &expected, 0) == 0;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(folder, name.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size()) {
            errno = length < 0 ? errno : ENAMETOOLONG;
            return finish(Found::Failed);
        }
        target.truncate(qsizetype(length));
        QByteArray linkFolder;
        split(target, &linkFolder, &name);
        const bool absolute = target.startsWith('/');
        const int next = openFolder(absolute ? AT_FDCWD : folder, linkFolder, &readable);
        if (next < 0) {
            return finish(Found::Failed);
        }
        closeKeepingErrno(folder);
        folder = next;
        folderPath = absolute ? linkFolder : folderPath + '/' + linkFolder;
    }
    errno = ELOOP;
    return finish(Found::Failed);
}

bool appendOnly(int folder)
{
    unsigned int flags = 0;
    return safeWriteSystemCalls.inodeFlags(folder, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

} // namespace Target
