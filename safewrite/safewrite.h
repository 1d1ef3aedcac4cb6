#ifndef SAFEWRITE_H
#define SAFEWRITE_H

#include <QByteArray>
#include <QString>

#include <memory>

/*
 * Replaces the contents of a file with the given bytes, so that a failure never costs the file
 * its contents, its protection or its identity, and a crash never costs both its old and its
 * new contents.
 *
 * A file that the process may not write (as the system judges it for the effective user) is
 * refused before anything is created. Every step works relative to the descriptor of the
 * file's folder, so the length of the whole path never matters. The data goes to a temporary
 * file in the same folder, named ".NAME.XXXXXX" (NAME shortened where the result would be too
 * long), which gets the owner, group, permission bits and extended attributes (POSIX ACLs
 * among them) of the file it replaces, is synced with every result checked and then renamed
 * over the original; the folder is synced after the rename, and its failure is reported too.
 * Any failure before the rename leaves the original as it was and no temporary file behind.
 *
 * Where the replacement could not carry all of that, or cannot take the original's place (a
 * file with more than one hard link, an owner, group or attribute that the process may not
 * give, a rename refused because of the target: a mount point, a sticky folder), the file
 * keeps its identity and the temporary file, synced with its name, is copied into it and then
 * removed: from the first byte that changes to the last, the whole new contents are in one of
 * the two. That file belongs to the file's owner and group, as far as the process may give it
 * to them, and is for nobody else. The overwrite holds an exclusive lock (flock) on the file,
 * so that a reader holding a shared one reads it old or new, and takes the file's size then,
 * so that the file ends at exactly the new size whatever another program did to it since. The
 * space past the old end is written first, so that a full disk, a quota or a file-size limit
 * leaves the file as it was; on a copy-on-write file system, where every overwritten block
 * takes a new one, the overwrite is refused (ENOSPC) before anything changes unless the free
 * space covers the whole new contents. A failure after old bytes changed (an I/O error, or
 * space taken meanwhile) keeps the temporary file and names it in the result. What writing
 * clears is given back afterwards, where the system lets the process do so, and only that:
 * set-ID bits that were set right before the write, and a file capability.
 *
 * Only where no temporary file can be had are the contents gathered in memory and written over
 * the file directly, in the same way: a folder that may not be written, a folder that takes
 * new names but never lets one go (the append-only attribute), a file that is not a regular
 * file. There a crash during the overwrite, or a failure after old bytes changed, can leave the
 * file neither old nor new; the error then says so.
 *
 * A symbolic link is followed to its target, so the link stays a link, unless refuseLink() says
 * that the name was no link when the contents were read.
 *
 * What another program holds is waited for a few seconds at most: a lock on the file that keeps
 * the overwrite from taking its own, or a FIFO that nobody opens for reading, then fails the
 * write (WriteFailed) with nothing written. A terminating signal ends the wait at once.
 */
struct SafeWriteResult
{
    enum Status {
        Written,
        OpenFailed, // the file could not be opened or created for writing; it is unchanged
        WriteFailed, // writing, syncing or renaming failed
    };

    Status status = Written;
    QString errorString;
    // A failure that cut the file left the whole new contents in this file beside it, which
    // belongs to the file's owner and group where the process may give it to them.
    QByteArray keptCopy;

    bool ok() const { return status == Written; }
};

// Refuse: the name was no symbolic link when the contents were read from it (see
// SafeFileWriter::refuseLink()).
enum class SafeWriteLinks { Follow, Refuse };

// The name is taken as the system takes it: the exact bytes of path, or fileName as
// QFile::encodeName gives it.
SafeWriteResult safeWriteFile(
    const QByteArray &path, const QByteArray &contents, SafeWriteLinks links = SafeWriteLinks::Follow);
SafeWriteResult safeWriteFile(
    const QString &fileName, const QByteArray &contents, SafeWriteLinks links = SafeWriteLinks::Follow);

class SafeFileWriterPrivate;

/*
 * The same replacement for contents that come in pieces: open(), write() as often as needed,
 * then commit(). Nothing of the file changes before commit(); a writer destroyed or discarded
 * before it leaves the file as it was and no temporary file behind.
 *
 * open() refuses a file that may not be written (OpenFailed) and chooses how to replace it.
 * Wherever a temporary file can be had, every write() goes straight to it, so that memory stays
 * flat however large the contents; only where none can be had are the contents gathered until
 * commit().
 *
 * write() returns false once anything has failed; commit() then reports that failure.
 */
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QByteArray &path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    /*
     * Says that the name was no symbolic link when the contents were read from it: open() then
     * never follows one there, and a name that has become one since is a failed write
     * (WriteFailed), with nothing written. Call it before open().
     */
    void refuseLink();

    SafeWriteResult open();
    bool write(const char *data, qint64 size);
    SafeWriteResult commit();
    void discard();

    /*
     * For a program that ends as a signal says: ignores SIGXFSZ, so that a write past the
     * file-size limit fails with "File too large" and is reported, and on SIGINT, SIGTERM,
     * SIGHUP and SIGPIPE removes the temporary file being written, if any, before ending as the
     * signal would. While a regular file is overwritten in place these signals are held, and
     * take effect as soon as it is whole. A signal that is ignored when this is called stays
     * ignored (nohup). Call it once, at the start; it covers the writer opened last.
     */
    static void removeTemporaryOnTerminatingSignals();

private:
    std::unique_ptr<SafeFileWriterPrivate> d;
};

#endif
