#ifndef IDENTITY_P_H
#define IDENTITY_P_H

#include <sys/stat.h>

// What a file is besides its bytes: owner, group, mode and extended attributes.
namespace Identity
{

/*
 * Makes the file `to` carry what `from` (whose status is given) has: owner and group, then
 * the attributes, then the mode. False when any of it could not be given.
 */
bool carry(int to, int from, const struct stat &status);

} // namespace Identity

#endif
