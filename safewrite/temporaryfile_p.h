#ifndef TEMPORARYFILE_P_H
#define TEMPORARYFILE_P_H

#include <QByteArray>

// The temporary file ".NAME.XXXXXX" beside a file, which a terminating signal removes.
namespace TemporaryFile
{

enum class Made {
    Created,
    FolderRefuses, // the folder may not be written: write in place
    Failed, // errno says why: a full disk, a quota, an I/O error, too many open files
};

/*
 * Creates a temporary file for `name` in the folder, open for reading and writing, with the
 * given mode (the umask and a default ACL apply), and records it for the signal handler. A
 * name too long for the folder is cut, never inside a UTF-8 sequence, so that the temporary
 * name fits (at worst "..XXXXXX").
 */
Made create(int folder, const QByteArray &name, mode_t mode, const void *owner, int *fd, QByteArray *temporaryName);

// Removes it and forgets it, keeping errno; the name is cleared.
void remove(int folder, QByteArray *temporaryName, const void *owner);

// Cuts a name to at most `limit` bytes without splitting a UTF-8 sequence.
QByteArray cutName(const QByteArray &name, qsizetype limit);

} // namespace TemporaryFile

#endif
