#ifndef TARGET_P_H
#define TARGET_P_H

#include <QByteArray>

#include <sys/stat.h>

/*
 * Finds the file that a name leads to, relative to the descriptor of its folder, so that the
 * length of the whole path never matters and every later step acts on the same folder.
 */
namespace Target
{

struct Location
{
    int folder = -1; // holds `name`; -1 for a name the system alone can follow
    bool folderReadable = false; // else opened only as a path: it can take no temporary file
    QByteArray folderPath; // as reached from the name given, for messages
    QByteArray name; // in that folder; empty where the file has no name there (a magic link)
    int fd = -1; // the file, open for writing; -1 when it does not exist
    struct stat status = {};

    Location() = default;
    Location(const Location &) = delete;
    Location &operator=(const Location &) = delete;
    ~Location();
    void close();
};

enum class Found {
    Existing,
    Missing, // the name, or the link's target, is where a new file goes
    BecameLink, // the name is a symbolic link, and links were not to be followed
    NoReader, // a FIFO that nobody opened for reading within the wait limit
    Failed, // errno says why
};

/*
 * Opens the file for writing, without truncating it, so that the system judges whether the
 * effective user may write it; a FIFO waits for a reader, within the wait limit. With
 * followLinks, a symbolic link is followed to its target (the system's own magic links too),
 * else a link as the name fails the open.
 */
Found find(const QByteArray &path, bool followLinks, Location *where);

// Whether the folder takes new names but never lets one go (the append-only attribute).
bool appendOnly(int folder);

} // namespace Target

#endif
