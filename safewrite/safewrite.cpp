#include "safewrite.h"
#include "identity_p.h"
#include "inplace_p.h"
#include "safewrite_p.h"
#include "signalguard_p.h"
#include "target_p.h"
#include "temporaryfile_p.h"
#include "waitlimit.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const SafeWriteSystemCalls &sys()
{
    return safeWriteSystemCalls;
}

SafeWriteResult failure(SafeWriteResult::Status status, int errorCode)
{
    return { status, QString::fromLocal8Bit(std::strerror(errorCode)), {} };
}

// A file system that cannot sync a folder says EINVAL, and is left be.
bool syncFolder(int folder)
{
    return sys().fsync(folder) == 0 || errno == EINVAL;
}

} // namespace

class SafeFileWriterPrivate
{
public:
    enum class Strategy {
        Closed,
        Rename, // the contents stream to a temporary file that takes the file's place
        Copy, // they stream to a temporary file, which is copied into the file and removed
        Gather, // they are gathered and written over the file: no temporary file can be had
    };

    explicit SafeFileWriterPrivate(const QByteArray &fileName) : path(fileName) { }

    SafeWriteResult open();
    bool makeTemporary(mode_t mode, int *errorCode, bool *refused);
    void removeTemporary();
    SafeWriteResult finishRename();
    SafeWriteResult copyIntoPlace();
    SafeWriteResult writeGathered();
    SafeWriteResult overwriteHeld(const InPlace::Source &source, bool keepsCopy);
    void reset();

    QByteArray path;
    bool followLinks = true;
    Target::Location target;
    Strategy strategy = Strategy::Closed;
    bool replacing = false; // an existing file, whose identity the replacement carries
    int temporaryFd = -1;
    QByteArray temporaryName;
    QByteArray createdName; // a file that open() created in place, which discard() removes
    QByteArray contents; // gathered for writing in place
    off_t streamed = 0;
    int errorCode = 0;
};

bool SafeFileWriterPrivate::makeTemporary(mode_t mode, int *error, bool *refused)
{
    *refused = false;
    switch (TemporaryFile::create(target.folder, target.name, mode, this, &temporaryFd, &temporaryName)) {
    case TemporaryFile::Made::Created:
        return true;
    case TemporaryFile::Made::FolderRefuses:
        *refused = true;
        return false;
    case TemporaryFile::Made::Failed:
        *error = errno;
        return false;
    }
    return false;
}

void SafeFileWriterPrivate::removeTemporary()
{
    TemporaryFile::remove(target.folder, &temporaryName, this);
    closeKeepingErrno(temporaryFd);
}

void SafeFileWriterPrivate::reset()
{
    removeTemporary();
    target.close();
    strategy = Strategy::Closed;
    replacing = false;
    createdName.clear();
    contents = QByteArray();
    streamed = 0;
    errorCode = 0;
}

/*
 * Chooses how the file is written. A regular file with one name, in a folder that takes and
 * lets go of new files, is replaced by a temporary file that carries its identity; a new file
 * is made the same way. Where a replacement could not carry it all or take the file's place,
 * the contents still go to a temporary file first, which is copied into the file and then
 * removed, so that a whole copy of the new contents exists from the first byte overwritten to
 * the last. Only where no temporary file can be had (a folder that may not be written, or
 * that never lets a name go, a device, a pipe) are the contents gathered and written over the
 * file directly.
 */
SafeWriteResult SafeFileWriterPrivate::open()
{
    const Target::Found found = Target::find(path, followLinks, &target);
    if (found == Target::Found::Failed) {
        return failure(SafeWriteResult::OpenFailed, errno);
    }
    if (found == Target::Found::BecameLink) {
        return { SafeWriteResult::WriteFailed,
            QStringLiteral("The name became a symbolic link after the file was read; nothing was written"), {} };
    }
    if (found == Target::Found::NoReader) {
        return { SafeWriteResult::WriteFailed,
            QStringLiteral("No program opened the pipe for reading; nothing was written"), {} };
    }
    const bool exists = found == Target::Found::Existing;
    const bool regular = exists && S_ISREG(target.status.st_mode);
    const bool takesTemporary
        = !target.name.isEmpty() && target.folderReadable && (!exists || regular) && !Target::appendOnly(target.folder);
    if (takesTemporary) {
        const bool replaceable = !exists || target.status.st_nlink == 1;
        // A new file gets the mode and default ACL that creating it directly would give; any
        // other temporary file stays private until it carries the original's protection.
        int error = 0;
        bool refused = false;
        if (makeTemporary(exists ? 0600 : 0666, &error, &refused)) {
            if (!exists || (replaceable && Identity::carry(temporaryFd, target.fd, target.status))) {
                strategy = Strategy::Rename;
                replacing = exists;
                return {};
            }
            strategy = Strategy::Copy;
            // What a partial carry gave it goes again.
            if (sys().fchmod(temporaryFd, 0600) == 0) {
                return {};
            }
            error = errno;
        }
        if (!refused) {
            reset();
            return failure(SafeWriteResult::WriteFailed, error);
        }
    }
    if (!exists) {
        // Where the folder takes no temporary file, the system's own create says what it means.
        const int noFollow = followLinks ? 0 : O_NOFOLLOW;
        target.fd = sys().openat(target.folder, target.name.constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
        if (target.fd >= 0) {
            createdName = target.name;
        } else if (errno == EEXIST) {
            target.fd = sys().openat(
                target.folder, target.name.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
        }
        if (target.fd < 0 || ::fstat(target.fd, &target.status) != 0) {
            const int error = errno;
            reset();
            return failure(SafeWriteResult::OpenFailed, error);
        }
    }
    strategy = Strategy::Gather;
    return {};
}

/*
 * Syncs the temporary file and renames it over the original, then syncs the folder so that
 * the rename lasts. A rename refused because of the target (a mount point, another file
 * system, a sticky folder that protects the file) copies what was streamed into the file.
 */
SafeWriteResult SafeFileWriterPrivate::finishRename()
{
    // Writing clears set-user-ID and set-group-ID bits and file capabilities for a process
    // without the privilege to keep them: the file's identity is given again, as it is now (a
    // mode changed since open() stays changed), and where that no longer works the contents
    // are copied into place after all.
    if (replacing
        && (::fstat(target.fd, &target.status) != 0 || !Identity::carry(temporaryFd, target.fd, target.status))) {
        return sys().fchmod(temporaryFd, 0600) == 0 ? copyIntoPlace() : failure(SafeWriteResult::WriteFailed, errno);
    }
    if (sys().fsync(temporaryFd) != 0) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    int renamed;
    int renameError;
    {
        const SignalGuard::Held held;
        renamed = sys().renameat(target.folder, temporaryName.constData(), target.folder, target.name.constData());
        renameError = errno;
        if (renamed == 0) {
            SignalGuard::disarm(this);
            temporaryName.clear();
        }
    }
    if (renamed != 0) {
        struct stat folderStatus;
        const bool sticky = ::fstat(target.folder, &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX);
        const bool refusedByTarget = renameError == EBUSY || renameError == EXDEV
            || ((renameError == EPERM || renameError == EACCES) && sticky);
        if (!refusedByTarget || !replacing) {
            return failure(SafeWriteResult::WriteFailed, renameError);
        }
        return sys().fchmod(temporaryFd, 0600) == 0 ? copyIntoPlace() : failure(SafeWriteResult::WriteFailed, errno);
    }
    const int fd = temporaryFd;
    temporaryFd = -1;
    if (::close(fd) != 0) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    if (!syncFolder(target.folder)) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    return {};
}

/*
 * Overwrites the file with the terminating signals held, so that they take effect once it is
 * whole. A failure that cut the file leaves the temporary file, if there is one, as the whole
 * copy of the new contents, named in the result.
 */
SafeWriteResult SafeFileWriterPrivate::overwriteHeld(const InPlace::Source &source, bool keepsCopy)
{
    // A reader that holds a shared lock on the file (another run of the tool) sees it old or
    // new. Taken before the signals are held, so that waiting for it can still be stopped;
    // one that stays held elsewhere ends the save with nothing written.
    if (!WaitLimit::lock(target.fd, LOCK_EX)) {
        removeTemporary();
        return { SafeWriteResult::WriteFailed,
            QStringLiteral("Another program holds a lock on the file; nothing was written"), {} };
    }
    const SignalGuard::Held held;
    InPlace::Result written = InPlace::overwrite(target.fd, source);
    if (written == InPlace::Result::Written && sys().fsync(target.fd) != 0) {
        written = InPlace::Result::FailedCut; // what reached the disk is not known
    }
    const int error = errno;
    if (written == InPlace::Result::FailedCut && keepsCopy) {
        SignalGuard::disarm(this);
        SafeWriteResult result = failure(SafeWriteResult::WriteFailed, error);
        result.keptCopy = target.folderPath + '/' + temporaryName;
        temporaryName.clear(); // kept
        return result;
    }
    removeTemporary();
    SafeWriteResult result;
    if (written != InPlace::Result::Written) {
        result = failure(SafeWriteResult::WriteFailed, error);
    }
    if (written == InPlace::Result::FailedCut) {
        result.errorString += QStringLiteral("; the file may now hold neither its old nor its new text");
    }
    return result;
}

// The temporary file and its name are synced before the first byte of the file changes, so
// that a crash at any moment of the copy leaves it whole beside the file, for the file's owner.
SafeWriteResult SafeFileWriterPrivate::copyIntoPlace()
{
    Identity::shareCopy(temporaryFd, target.fd);
    if (sys().fsync(temporaryFd) != 0 || !syncFolder(target.folder)) {
        return failure(SafeWriteResult::WriteFailed, errno);
    }
    return overwriteHeld(InPlace::Source(temporaryFd, streamed), true);
}

SafeWriteResult SafeFileWriterPrivate::writeGathered()
{
    const InPlace::Source source(contents);
    if (!S_ISREG(target.status.st_mode)) {
        // A device or a pipe is never whole: it takes the bytes in order, and a signal may
        // stop that at any moment, as it may stop a reader that never reads.
        return source.streamTo(target.fd) ? SafeWriteResult() : failure(SafeWriteResult::WriteFailed, errno);
    }
    return overwriteHeld(source, false);
}

SafeWriteResult safeWriteFile(const QString &fileName, const QByteArray &contents, SafeWriteLinks links)
{
    return safeWriteFile(QFile::encodeName(fileName), contents, links);
}

SafeWriteResult safeWriteFile(const QByteArray &path, const QByteArray &contents, SafeWriteLinks links)
{
    SafeFileWriter writer(path);
    if (links == SafeWriteLinks::Refuse) {
        writer.refuseLink();
    }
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

void SafeFileWriter::refuseLink()
{
    d->followLinks = false;
}

SafeWriteResult SafeFileWriter::open()
{
    discard();
    return d->open();
}

bool SafeFileWriter::write(const char *data, qint64 size)
{
    if (d->strategy == SafeFileWriterPrivate::Strategy::Closed && d->errorCode == 0) {
        d->errorCode = EBADF;
    }
    if (d->errorCode != 0) {
        return false;
    }
    if (d->strategy == SafeFileWriterPrivate::Strategy::Gather) {
        d->contents.append(data, qsizetype(size));
        return true;
    }
    if (!InPlace::writeAll(d->temporaryFd, data, size)) {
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
    switch (d->errorCode != 0 ? SafeFileWriterPrivate::Strategy::Closed : d->strategy) {
    case SafeFileWriterPrivate::Strategy::Rename:
        result = d->finishRename();
        break;
    case SafeFileWriterPrivate::Strategy::Copy:
        result = d->copyIntoPlace();
        break;
    case SafeFileWriterPrivate::Strategy::Gather:
        result = d->writeGathered();
        if (result.ok() && ::close(d->target.fd) != 0) {
            result = failure(SafeWriteResult::WriteFailed, errno);
        }
        d->target.fd = -1;
        if (!result.ok() && !d->createdName.isEmpty()) {
            ::unlinkat(d->target.folder, d->createdName.constData(), 0);
        }
        break;
    case SafeFileWriterPrivate::Strategy::Closed:
        result = failure(d->errorCode != 0 ? SafeWriteResult::WriteFailed : SafeWriteResult::OpenFailed,
            d->errorCode != 0 ? d->errorCode : EBADF);
        break;
    }
    d->reset();
    return result;
}

void SafeFileWriter::discard()
{
    if (!d->createdName.isEmpty()) {
        ::unlinkat(d->target.folder, d->createdName.constData(), 0);
    }
    d->reset();
}

void SafeFileWriter::removeTemporaryOnTerminatingSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    SignalGuard::install();
}
