#include "safewrite.h"
#include "safewrite_p.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

int systemOpen(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int systemOpenat(int folder, const char *name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

int systemFallocate(int fd, int mode, off_t offset, off_t length)
{
    return ::fallocate(fd, mode, offset, length);
}

} // namespace

SafeWriteSystemCalls safeWriteSystemCalls = {
    systemOpen,
    systemOpenat,
    ::write,
    ::pwrite,
    ::pread,
    systemFallocate,
    ::ftruncate,
    ::fsync,
    ::renameat,
    ::fchown,
    ::fchmod,
    ::fsetxattr,
};

namespace
{

const SafeWriteSystemCalls &sys()
{
    return safeWriteSystemCalls;
}

QString errorText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

SafeWriteResult failure(SafeWriteResult::Status status, int errorCode)
{
    return { status, errorText(errorCode) };
}

void closeKeepingErrno(int &fd)
{
    if (fd >= 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = -1;
    }
}

/*
 * The temporary file that a terminating signal removes. The handler may only read plain data
 * and make async-signal-safe calls, hence a fixed buffer and unlinkat() relative to the
 * directory that the writer holds open. Only one writer is covered: the one opened last.
 */
struct PendingTemporary
{
    volatile sig_atomic_t armed = 0;
    int folder = -1;
    char name[NAME_MAX + 1] = {};
    const void *owner = nullptr;
};

PendingTemporary pendingTemporary;
bool signalsHandled = false;
const int terminatingSignals[] = { SIGINT, SIGTERM, SIGHUP };

extern "C" void removeTemporaryAndEnd(int signalNumber)
{
    if (pendingTemporary.armed) {
        ::unlinkat(pendingTemporary.folder, pendingTemporary.name, 0);
        pendingTemporary.armed = 0;
    }
    // The handler was installed with SA_RESETHAND: raised again, the signal takes its default
    // action as soon as the handler returns.
    ::raise(signalNumber);
}

// Keeps the terminating signals away while a temporary file comes or goes, so that the
// handler's record always names a file that exists and is ours.
class TerminatingSignalsBlocked
{
public:
    TerminatingSignalsBlocked() : active(signalsHandled)
    {
        if (active) {
            sigset_t terminating;
            sigemptyset(&terminating);
            for (const int signalNumber : terminatingSignals) {
                sigaddset(&terminating, signalNumber);
            }
            pthread_sigmask(SIG_BLOCK, &terminating, &previous);
        }
    }
    ~TerminatingSignalsBlocked()
    {
        if (active) {
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        }
    }
    TerminatingSignalsBlocked(const TerminatingSignalsBlocked &) = delete;
    TerminatingSignalsBlocked &operator=(const TerminatingSignalsBlocked &) = delete;

private:
    bool active;
    sigset_t previous {};
};

// Writes all bytes through writeSome(data, size, done), which writes some of them after the
// first `done` bytes and says how many, resuming after interruptions and short writes.
template<typename WriteSome>
bool writeFully(const char *data, qint64 size, WriteSome writeSome)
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

// At the current position.
bool writeAll(int fd, const char *data, qint64 size)
{
    return writeFully(data, size, [fd](const char *from, size_t count, qint64) { return sys().write(fd, from, count); });
}

bool writeAllAt(int fd, const char *data, qint64 size, off_t offset)
{
    return writeFully(data, size, [fd, offset](const char *from, size_t count, qint64 done) {
        return sys().pwrite(fd, from, count, offset + off_t(done));
    });
}

/*
 * Where the new contents come from when they are written in place: gathered in memory, or
 * already in a temporary file whose rename was refused.
 */
class InPlaceSource
{
public:
    explicit InPlaceSource(const QByteArray &bytes) : memory(&bytes), length(bytes.size()) { }
    InPlaceSource(int fd, off_t size) : file(fd), length(size) { }

    off_t size() const { return length; }

    // Copies the bytes [offset, offset + count) to the same place in fd.
    bool copyTo(int fd, off_t offset, off_t count) const
    {
        if (memory) {
            return writeAllAt(fd, memory->constData() + offset, count, offset);
        }
        std::vector<char> buffer(size_t(std::min<off_t>(count, 1 << 20)));
        while (count > 0) {
            const ssize_t got
                = sys().pread(file, buffer.data(), size_t(std::min<off_t>(count, off_t(buffer.size()))), offset);
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            if (got == 0) {
                errno = EIO; // the temporary file is shorter than what was written to it
                return false;
            }
            if (!writeAllAt(fd, buffer.data(), got, offset)) {
                return false;
            }
            offset += got;
            count -= got;
        }
        return true;
    }

    // For a file that takes no positions (a device, a pipe): the bytes in order.
    bool streamTo(int fd) const
    {
        if (memory) {
            return writeAll(fd, memory->constData(), memory->size());
        }
        std::vector<char> buffer(1 << 20);
        for (off_t offset = 0; offset < length;) {
            const ssize_t got = sys().pread(
                file, buffer.data(), size_t(std::min<off_t>(length - offset, off_t(buffer.size()))), offset);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                if (got == 0) {
                    errno = EIO;
                }
                return false;
            }
            if (!writeAll(fd, buffer.data(), got)) {
                return false;
            }
            offset += got;
        }
        return true;
    }

private:
    const QByteArray *memory = nullptr;
    int file = -1;
    off_t length = 0;
};

/*
 * Writes over the file's old contents without losing any of them to a foreseeable failure:
 * the space is reserved first (fallocate, which leaves the size alone), and the part past the
 * old end is written before any old byte changes, so that a full disk, a quota or a file-size
 * limit (which fallocate does not check) fails while the file is still whole; it is then cut
 * back to its old length. Where the file system cannot reserve, writing that part first still
 * claims the only space that overwriting needs on a file system that writes in place.
 */
bool writeInPlace(int fd, const InPlaceSource &source)
{
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        return source.streamTo(fd);
    }
    const off_t oldSize = status.st_size;
    const off_t newSize = source.size();
    if (newSize > 0 && sys().fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newSize) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS) {
        // Blocks reserved past the end before the failure go again with the cut.
        const int errorCode = errno;
        (void)sys().ftruncate(fd, oldSize);
        errno = errorCode;
        return false;
    }
    if (newSize > oldSize && !source.copyTo(fd, oldSize, newSize - oldSize)) {
        const int errorCode = errno;
        (void)sys().ftruncate(fd, oldSize);
        errno = errorCode;
        return false;
    }
    if (!source.copyTo(fd, 0, std::min(oldSize, newSize))) {
        return false;
    }
    if (newSize < oldSize && sys().ftruncate(fd, newSize) != 0) {
        return false;
    }
    return sys().fsync(fd) == 0;
}

// The names of a file's extended attributes; false when they cannot be read. A file system
// without extended attributes has none.
bool attributeNames(int fd, std::vector<QByteArray> *names)
{
    names->clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        QByteArray list(qsizetype(size), '\0');
        const ssize_t got = size > 0 ? ::flistxattr(fd, list.data(), size_t(size)) : 0;
        if (got < 0) {
            if (errno == ERANGE) {
                continue; // grew meanwhile
            }
            return false;
        }
        for (const QByteArray &name : list.left(qsizetype(got)).split('\0')) {
            if (!name.isEmpty()) {
                names->push_back(name);
            }
        }
        return true;
    }
}

bool attributeValue(int fd, const QByteArray &name, QByteArray *value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value->resize(qsizetype(size));
        const ssize_t got = size > 0 ? ::fgetxattr(fd, name.constData(), value->data(), size_t(size)) : 0;
        if (got < 0) {
            if (errno == ERANGE) {
                continue;
            }
            return false;
        }
        value->resize(qsizetype(got));
        return true;
    }
}

/*
 * Gives `to` exactly the extended attributes of `from`: POSIX ACLs are the attributes
 * system.posix_acl_access and system.posix_acl_default, so copying the raw attributes with
 * the system calls carries them bit for bit along with user.*, security.* and the rest, with
 * no library and no configuration deciding what to skip. Attributes that the new file got
 * from its directory (an inherited default ACL) and the old one lacks are removed. Any that
 * cannot be read or set makes the copy fail, and the file is then written in place.
 */
bool copyAttributes(int from, int to)
{
    std::vector<QByteArray> wanted;
    std::vector<QByteArray> present;
    if (!attributeNames(from, &wanted) || !attributeNames(to, &present)) {
        return false;
    }
    for (const QByteArray &name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.constData()) != 0
            && errno != ENODATA) {
            return false;
        }
    }
    QByteArray value;
    for (const QByteArray &name : wanted) {
        if (!attributeValue(from, name, &value)
            || sys().fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            return false;
        }
    }
    return true;
}

/*
 * Makes the temporary file carry what the replaced file had: owner and group, then the
 * attributes, then the mode (changing the owner clears set-user-ID bits, and the mode sets an
 * ACL's mask to the group bits, which an ACL's file already has as its mask). False when any
 * of it could not be given, as for an unprivileged user who may not hand a file to another
 * owner or to a group that is not theirs, or a set-group-ID bit that the system drops.
 */
bool carryIdentity(int temporary, int original, const struct stat &status)
{
    struct stat now;
    if (::fstat(temporary, &now) != 0) {
        return false;
    }
    if ((now.st_uid != status.st_uid || now.st_gid != status.st_gid)
        && sys().fchown(temporary, status.st_uid, status.st_gid) != 0) {
        return false;
    }
    if (!copyAttributes(original, temporary) || sys().fchmod(temporary, status.st_mode & 07777) != 0
        || ::fstat(temporary, &now) != 0) {
        return false;
    }
    return now.st_uid == status.st_uid && now.st_gid == status.st_gid
        && (now.st_mode & 07777) == (status.st_mode & 07777);
}

// Follows symbolic links from a name that does not open to the name that a new file takes,
// the target of a dangling link. False for a loop or a link that cannot be read.
bool followLinks(QByteArray *path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (::lstat(path->constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return true;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path->constData(), link.data(), size_t(link.size()));
        if (length <= 0 || length >= link.size()) {
            return false;
        }
        link.truncate(qsizetype(length));
        if (link.startsWith('/')) {
            *path = link;
        } else {
            *path = path->left(path->lastIndexOf('/') + 1) + link;
        }
    }
    return false;
}

// Cuts a name to at most `limit` bytes without splitting a UTF-8 sequence.
QByteArray cutName(const QByteArray &name, qsizetype limit)
{
    if (name.size() <= limit) {
        return name;
    }
    qsizetype end = std::max<qsizetype>(limit, 0);
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    return name.left(end);
}

QByteArray randomSuffix()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char &letter : suffix) {
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
    }
    return suffix;
}

} // namespace

class SafeFileWriterPrivate
{
public:
    enum class Strategy { Closed, Rename, InPlace };
    enum class Temporary { Created, FolderRefuses, Failed };

    explicit SafeFileWriterPrivate(const QByteArray &fileName) : path(fileName) { }

    Temporary createTemporary(bool replacesFile);
    void removeTemporary();
    void disarm();
    SafeWriteResult finishRename();
    SafeWriteResult copyIntoPlace();
    void reset();

    QByteArray path;
    QByteArray folder; // of the file that gets the contents, links resolved
    QByteArray name;
    Strategy strategy = Strategy::Closed;
    int targetFd = -1;
    bool replacing = false; // an existing file, whose identity the replacement carries
    struct stat original = {};
    int folderFd = -1;
    int temporaryFd = -1;
    QByteArray temporaryName;
    QByteArray createdPath; // a file that open() created in place, which discard() removes
    QByteArray contents; // gathered for writing in place
    off_t streamed = 0;
    int errorCode = 0;
};

/*
 * Creates ".NAME.XXXXXX" beside the file. A name too long for the directory is cut so that
 * the temporary name fits (at worst "..XXXXXX"). A directory that may not be written or read
 * means writing in place; any other failure (a full disk, a quota, an I/O error, too many open
 * files) is a failed write, and nothing has changed.
 */
SafeFileWriterPrivate::Temporary SafeFileWriterPrivate::createTemporary(bool replacesFile)
{
    folderFd = sys().open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd < 0) {
        return Temporary::FolderRefuses; // writing in place says what the system thinks of it
    }
    constexpr qsizetype marks = 8; // the leading and separating dots and six random letters
    qsizetype nameLimit = name.size();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = '.' + cutName(name, nameLimit) + '.' + randomSuffix();
        int fd = -1;
        if (candidate.size() > NAME_MAX) {
            errno = ENAMETOOLONG; // longer than any name the handler's record can hold
        } else {
            const TerminatingSignalsBlocked blocked;
            // A new file gets the mode and default ACL that creating it directly would give;
            // a replacement stays private until it carries the original's protection.
            fd = sys().openat(
                folderFd, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, replacesFile ? 0600 : 0666);
            if (fd >= 0) {
                std::memcpy(pendingTemporary.name, candidate.constData(), size_t(candidate.size()) + 1);
                pendingTemporary.folder = folderFd;
                pendingTemporary.owner = this;
                pendingTemporary.armed = 1;
            }
        }
        if (fd >= 0) {
            temporaryFd = fd;
            temporaryName = candidate;
            return Temporary::Created;
        }
        switch (errno) {
        case EEXIST:
            continue;
        case ENAMETOOLONG: {
            if (nameLimit == 0) {
                return Temporary::Failed;
            }
            const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
            const qsizetype fits = (limit > 0 ? qsizetype(limit) : qsizetype(NAME_MAX)) - marks;
            nameLimit = std::max<qsizetype>(std::min(nameLimit - 1, fits), 0);
            continue;
        }
        case EACCES:
        case EPERM:
        case EROFS:
            return Temporary::FolderRefuses;
        default:
            return Temporary::Failed;
        }
    }
    errno = EEXIST;
    return Temporary::Failed;
}

void SafeFileWriterPrivate::disarm()
{
    if (pendingTemporary.owner == this) {
        pendingTemporary.armed = 0;
        pendingTemporary.owner = nullptr;
    }
}

void SafeFileWriterPrivate::removeTemporary()
{
    const int saved = errno;
    if (!temporaryName.isEmpty()) {
        const TerminatingSignalsBlocked blocked;
        ::unlinkat(folderFd, temporaryName.constData(), 0);
        disarm();
        temporaryName.clear();
    }
    closeKeepingErrno(temporaryFd);
    errno = saved;
}

void SafeFileWriterPrivate::reset()
{
    removeTemporary();
    closeKeepingErrno(targetFd);
    closeKeepingErrno(folderFd);
    strategy = Strategy::Closed;
    replacing = false;
    createdPath.clear();
    contents = QByteArray();
    streamed = 0;
    errorCode = 0;
}

/*
 * Syncs the temporary file and renames it over the original, then syncs the directory so that
 * the rename lasts (a file system that cannot sync a directory says EINVAL, and is left be).
 * A rename refused because of the target (a mount point, another file system, a sticky
 * directory that protects the file) puts what was streamed into the file in place instead.
 */
SafeWriteResult SafeFileWriterPrivate::finishRename()
{
    // Writing clears set-user-ID and set-group-ID bits and file capabilities for a process
    // without the privilege to keep them: what open() found could be carried is given again,
    // and where that no longer works the contents go in place after all.
    if (replacing && !carryIdentity(temporaryFd, targetFd, original)) {
        return copyIntoPlace();
    }
    if (sys().fsync(temporaryFd) != 0) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    int renamed;
    int renameError;
    {
        const TerminatingSignalsBlocked blocked;
        renamed = sys().renameat(folderFd, temporaryName.constData(), folderFd, name.constData());
        renameError = errno;
        if (renamed == 0) {
            disarm();
            temporaryName.clear();
        }
    }
    if (renamed != 0) {
        struct stat folderStatus;
        const bool sticky = ::fstat(folderFd, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX);
        const bool refusedByTarget = renameError == EBUSY || renameError == EXDEV
            || ((renameError == EPERM || renameError == EACCES) && sticky);
        if (!refusedByTarget || !replacing) {
            return failure(SafeWriteResult::WriteFailed, renameError);
        }
        return copyIntoPlace();
    }
    const int fd = temporaryFd;
    temporaryFd = -1;
    if (::close(fd) != 0) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    if (sys().fsync(folderFd) != 0 && errno != EINVAL) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    return {};
}

// Puts what was streamed to the temporary file into the original in place. The open
// descriptor keeps the data; the name goes first, so that nothing is left behind whatever
// happens next.
SafeWriteResult SafeFileWriterPrivate::copyIntoPlace()
{
    const int source = temporaryFd;
    temporaryFd = -1;
    removeTemporary();
    const bool written = writeInPlace(targetFd, InPlaceSource(source, streamed));
    const int writeError = errno;
    ::close(source);
    return written ? SafeWriteResult() : failure(SafeWriteResult::WriteFailed, writeError);
}

SafeWriteResult safeWriteFile(const QString &fileName, const QByteArray &contents)
{
    return safeWriteFile(QFile::encodeName(fileName), contents);
}

SafeWriteResult safeWriteFile(const QByteArray &path, const QByteArray &contents)
{
    SafeFileWriter writer(path);
    const SafeWriteResult opened = writer.open();
    if (!opened.ok()) {
        return opened;
    }
    writer.write(contents.constData(), contents.size()); // a failure is commit()'s to report
    return writer.commit();
}

SafeFileWriter::SafeFileWriter(const QByteArray &path) : d(new SafeFileWriterPrivate(path))
{ }

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

SafeWriteResult SafeFileWriter::open()
{
    discard();

    // Opening for writing, without truncating, asks the system whether the effective user may
    // write the file: root may write a read-only file, an ordinary user may not. The open
    // follows links, the system's own magic ones too.
    d->targetFd = sys().open(d->path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (d->targetFd < 0 && errno != ENOENT) {
        return failure(SafeWriteResult::OpenFailed, errno);
    }
    const bool exists = d->targetFd >= 0;
    struct stat status = {};
    if (exists && ::fstat(d->targetFd, &status) != 0) {
        const int errorCode = errno;
        d->reset();
        return failure(SafeWriteResult::OpenFailed, errorCode);
    }

    // The name that a replacement takes: the file that was opened, or the name that a missing
    // file or a dangling link's target gets.
    QByteArray target = d->path;
    bool named = true;
    if (exists && S_ISREG(status.st_mode) && status.st_nlink == 1) {
        char resolved[PATH_MAX];
        struct stat resolvedStatus;
        // A name that no longer leads to the open file (removed or replaced meanwhile, or a
        // magic link to a deleted file) takes no replacement.
        named = ::realpath(d->path.constData(), resolved) && ::stat(resolved, &resolvedStatus) == 0
            && resolvedStatus.st_dev == status.st_dev && resolvedStatus.st_ino == status.st_ino;
        if (named) {
            target = resolved;
        }
    } else if (!exists) {
        named = followLinks(&target);
    }
    const int slash = target.lastIndexOf('/');
    d->folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    d->name = target.mid(slash + 1);

    const bool replaceable
        = named && !d->name.isEmpty() && (!exists || (S_ISREG(status.st_mode) && status.st_nlink == 1));
    if (replaceable) {
        switch (d->createTemporary(exists)) {
        case SafeFileWriterPrivate::Temporary::Created:
            if (!exists || carryIdentity(d->temporaryFd, d->targetFd, status)) {
                d->strategy = SafeFileWriterPrivate::Strategy::Rename;
                d->replacing = exists;
                d->original = status;
                return {};
            }
            d->removeTemporary();
            break;
        case SafeFileWriterPrivate::Temporary::FolderRefuses:
            break;
        case SafeFileWriterPrivate::Temporary::Failed: {
            const int errorCode = errno;
            d->reset();
            return failure(SafeWriteResult::WriteFailed, errorCode);
        }
        }
    }

    if (!exists) {
        // Where the name could not be followed, the system's own open says what it means.
        const QByteArray &newName = named ? target : d->path;
        d->targetFd = sys().open(newName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (d->targetFd >= 0) {
            d->createdPath = newName;
        } else if (errno == EEXIST) {
            d->targetFd = sys().open(newName.constData(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
        }
        if (d->targetFd < 0) {
            const int errorCode = errno;
            d->reset();
            return failure(SafeWriteResult::OpenFailed, errorCode);
        }
    }
    d->strategy = SafeFileWriterPrivate::Strategy::InPlace;
    return {};
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (d->strategy == SafeFileWriterPrivate::Strategy::Closed && d->errorCode == 0) {
        d->errorCode = EBADF;
    }
    if (d->errorCode != 0) {
        return false;
    }
    if (d->strategy == SafeFileWriterPrivate::Strategy::InPlace) {
        d->contents.append(data, qsizetype(size));
        return true;
    }
    if (!writeAll(d->temporaryFd, data, size)) {
        d->errorCode = errno;
        d->removeTemporary(); // gives the space back at once
        return false;
    }
    d->streamed += off_t(size);
    return true;
}

SafeWriteResult SafeFileWriter::commit()
{
    SafeWriteResult result;
    if (d->errorCode != 0) {
        result = failure(SafeWriteResult::WriteFailed, d->errorCode);
    } else if (d->strategy == SafeFileWriterPrivate::Strategy::Rename) {
        result = d->finishRename();
    } else if (d->strategy == SafeFileWriterPrivate::Strategy::InPlace) {
        if (!writeInPlace(d->targetFd, InPlaceSource(d->contents))) {
            result = failure(SafeWriteResult::WriteFailed, errno);
            if (!d->createdPath.isEmpty()) {
                ::unlink(d->createdPath.constData());
            }
        } else if (::close(d->targetFd) != 0) {
            d->targetFd = -1;
            result = failure(SafeWriteResult::WriteFailed, errno);
        } else {
            d->targetFd = -1;
        }
    } else {
        result = failure(SafeWriteResult::OpenFailed, EBADF);
    }
    d->reset();
    return result;
}

void SafeFileWriter::discard()
{
    if (!d->createdPath.isEmpty()) {
        ::unlink(d->createdPath.constData());
    }
    d->reset();
}

void SafeFileWriter::removeTemporaryOnTerminatingSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signalNumber : terminatingSignals) {
        struct sigaction previous;
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = removeTemporaryAndEnd;
        sigemptyset(&action.sa_mask);
        for (const int other : terminatingSignals) {
            sigaddset(&action.sa_mask, other);
        }
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
    signalsHandled = true;
}
