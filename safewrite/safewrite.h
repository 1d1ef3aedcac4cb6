#ifndef SAFEWRITE_H
#define SAFEWRITE_H

#include <QByteArray>
#include <QString>

#include <memory>

/*
 * Replaces the contents of a file with the given bytes.
 *
 * Where it can, the data goes to a temporary file in the same directory, which is written,
 * flushed and synced with every result checked and then renamed over the original: on any
 * failure the original stays as it was. The replacement keeps the permission bits and, where
 * the process may, the owner and group of the file it replaces. A symbolic link is followed
 * to its target, so the link stays a link.
 *
 * A file with more than one hard link, a file that is not a regular file, and a file in a
 * directory that takes no temporary file are written in place (truncated, then written),
 * still with every result checked.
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

private:
    std::unique_ptr<SafeFileWriterPrivate> d;
};

#endif
