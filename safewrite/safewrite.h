#ifndef SAFEWRITE_H
#define SAFEWRITE_H

#include <QByteArray>
#include <QString>

#include <memory>

/*
 * Replaces the contents of a file with the given bytes, so that a failure never costs the file
 * its contents, its protection or its identity.
 *
 * A file that the process may not write (as the system judges it for the effective user) is
 * refused before anything is created. Otherwise the data goes to a temporary file in the same
 * directory, named ".NAME.XXXXXX" (NAME shortened where the result would be too long), which
 * gets the owner, group, permission bits and extended attributes (POSIX ACLs among them) of
 * the file it replaces, is synced with every result checked and then renamed over the
 * original; the directory is synced after the rename, and its failure is reported too. Any
 * failure before the rename leaves the original as it was and no temporary file behind.
 *
 * Where the replacement could not carry all of that, or cannot take the original's place, the
 * file is written in place instead: a file with more than one hard link, a file that is not a
 * regular file, a directory that takes no new file, an owner, group or attribute that the
 * process may not give, a rename refused because of the target (a mount point, a sticky
 * directory). The space for the new contents is reserved before the first byte changes, so
 * that a full disk, a quota or a file-size limit leaves the file byte for byte as it was; only
 * an unforeseeable failure while the old bytes are overwritten (an I/O error) can cut it.
 *
 * A symbolic link is followed to its target, so the link stays a link.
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

    bool ok() const { return status == Written; }
};

// The name is taken as the system takes it: the exact bytes of path, or fileName as
// QFile::encodeName gives it.
SafeWriteResult safeWriteFile(const QByteArray &path, const QByteArray &contents);
SafeWriteResult safeWriteFile(const QString &fileName, const QByteArray &contents);

class SafeFileWriterPrivate;

/*
 * The same replacement for contents that come in pieces: open(), write() as often as needed,
 * then commit(). Nothing of the file changes before commit(); a writer destroyed or discarded
 * before it leaves the file as it was and no temporary file behind.
 *
 * open() refuses a file that may not be written (OpenFailed) and chooses how to replace it.
 * When it is replaced by a rename, every write() goes straight to the temporary file, so that
 * memory stays flat however large the contents; when it is written in place, the contents are
 * gathered until commit().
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

    SafeWriteResult open();
    bool write(const char *data, qint64 size);
    SafeWriteResult commit();
    void discard();

    /*
     * For a program that ends as a signal says: ignores SIGXFSZ, so that a write past the
     * file-size limit fails with "File too large" and is reported, and on SIGINT, SIGTERM and
     * SIGHUP removes the temporary file being written, if any, before ending as the signal
     * would. A signal that is ignored when this is called stays ignored (nohup). Call it once,
     * at the start; it covers the writer opened last.
     */
    static void removeTemporaryOnTerminatingSignals();

private:
    std::unique_ptr<SafeFileWriterPrivate> d;
};

#endif
