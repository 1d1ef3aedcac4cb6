#ifndef WAITLIMIT_P_H
#define WAITLIMIT_P_H

namespace WaitLimit
{

// How long a wait lasts at most; a test shortens it.
extern int milliseconds;

} // namespace WaitLimit

#endif
