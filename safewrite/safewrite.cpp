#include "safewrite.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString errorText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

SafeWriteResult failure(SafeWriteResult::Status status, int errorCode)
{
    return {status, errorText(errorCode)};
}

// Writes all bytes, resuming after interruptions and short writes.
bool writeAll(int fd, const QByteArray &contents)
{
    const char *data = contents.constData();
    qint64 left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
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
        data += written;
        left -= written;
    }
    return true;
}

SafeWriteResult writeInPlace(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return failure(SafeWriteResult::OpenFailed, errno);
    }
    struct stat status;
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (!writeAll(fd, contents) || (regular && ::fsync(fd) != 0)) {
        const int errorCode = errno;
        ::close(fd);
        return failure(SafeWriteResult::WriteFailed, errorCode);
    }
    if (::close(fd) != 0) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    return {};
}

mode_t creationMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

QByteArray temporaryTemplate(const QByteArray &target)
{
    const int slash = target.lastIndexOf('/');
    const QByteArray directory = target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    return directory + '.' + name + ".XXXXXX";
}

// Gives the temporary file the owner, group and permission bits that the replaced file had.
// Changing the owner clears set-user-ID bits, so the mode comes last.
bool copyOwnership(int fd, const struct stat *original)
{
    if (!original) {
        return ::fchmod(fd, creationMode()) == 0;
    }
    if (::fchown(fd, original->st_uid, original->st_gid) != 0) {
        // An unprivileged process may still hand the file to one of its own groups.
        (void)::fchown(fd, uid_t(-1), original->st_gid);
    }
    return ::fchmod(fd, original->st_mode & 07777) == 0;
}

} // namespace

SafeWriteResult safeWriteFile(const QString &fileName, const QByteArray &contents)
{
    return safeWriteFile(QFile::encodeName(fileName), contents);
}

SafeWriteResult safeWriteFile(const QByteArray &path, const QByteArray &contents)
{
    QByteArray target = path;

    struct stat linkStatus;
    if (::lstat(target.constData(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(target.constData(), resolved)) {
            // A dangling link or a loop: let the system's own open decide what it means.
            return writeInPlace(target, contents);
        }
        target = resolved;
    }

    struct stat status;
    const bool exists = ::stat(target.constData(), &status) == 0;
    if (!exists && errno != ENOENT) {
        return writeInPlace(target, contents);
    }
    if (exists && (!S_ISREG(status.st_mode) || status.st_nlink > 1)) {
        return writeInPlace(target, contents);
    }

    QByteArray temporary = temporaryTemplate(target);
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return writeInPlace(target, contents);
    }

    if (!writeAll(fd, contents) || !copyOwnership(fd, exists ? &status : nullptr) || ::fsync(fd) != 0) {
        const int errorCode = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(SafeWriteResult::WriteFailed, errorCode);
    }
    if (::close(fd) != 0) {
        const int errorCode = errno;
        ::unlink(temporary.constData());
        return failure(SafeWriteResult::WriteFailed, errorCode);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int errorCode = errno;
        ::unlink(temporary.constData());
        return failure(SafeWriteResult::WriteFailed, errorCode);
    }
    return {};
}

// For now the pieces are gathered and replaced in one go.
class SafeFileWriterPrivate
{
public:
    QByteArray path;
    QByteArray contents;
};

SafeFileWriter::SafeFileWriter(const QByteArray &path)
    : d(new SafeFileWriterPrivate{path, {}})
{
}

SafeFileWriter::~SafeFileWriter() = default;

SafeWriteResult SafeFileWriter::open()
{
    return {};
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    d->contents.append(data, qsizetype(size));
    return true;
}

SafeWriteResult SafeFileWriter::commit()
{
    return safeWriteFile(d->path, d->contents);
}

void SafeFileWriter::discard()
{
    d->contents.clear();
}
