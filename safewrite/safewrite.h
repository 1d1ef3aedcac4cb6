#ifndef SAFEWRITE_H
#define SAFEWRITE_H

#include <QByteArray>
#include <QString>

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

SafeWriteResult safeWriteFile(const QString &fileName, const QByteArray &contents);

#endif
