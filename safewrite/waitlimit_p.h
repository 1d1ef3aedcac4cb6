#ifndef WAITLIMIT_P_H
#define WAITLIMIT_P_H

namespace WaitLimit
{

// How long a wait lasts at most; a test shortens it.
extern int milliseconds;

// The flock call that lock() makes; a test replaces it, to act when the lock is refused.
extern int (*flockCall)(int fd, int operation);

} // namespace WaitLimit

#endif
