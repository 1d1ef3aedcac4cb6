#ifndef IDENTITY_P_H
#define IDENTITY_P_H

#include <QByteArray>

#include <sys/stat.h>

// What a file is besides its bytes: owner, group, mode and extended attributes.
namespace Identity
{

/*
 * Makes the file `to` carry what `from` (whose status is given) has: owner and group, then
 * the attributes, then the mode. False when any of it could not be given.
 */
bool carry(int to, int from, const struct stat &status);

/*
 * What writing takes from a file for a process without the privilege to keep it (set-user-ID
 * and set-group-ID bits), and from anyone (a file capability, security.capability), as it is
 * right before the write, so that just that can be given back afterwards.
 */
class WriteClears
{
public:
    WriteClears(int fd, const struct stat &status);

    // Gives back what is gone now, where the system lets this process; a mode changed since
    // stays as it is.
    void giveBack(int fd) const;

private:
    mode_t setIdBits;
    QByteArray capability; // empty where the file has none
};

/*
 * Gives the temporary file `copy` the owner and group of `file`, as far as this process may,
 * and a mode that keeps it private to them.
 */
void shareCopy(int copy, int file);

} // namespace Identity

#endif
