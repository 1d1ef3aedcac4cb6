#include "waitlimit.h"
#include "waitlimit_p.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <sys/file.h>

namespace
{

constexpr long long nanosecondsPerSecond = 1000000000;
constexpr long firstInterval = 1000000; // 1 ms: a lock let go of at once is taken at once
constexpr long longestInterval = 50000000; // 50 ms

long long now()
{
    timespec time {};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * nanosecondsPerSecond + time.tv_nsec;
}

} // namespace

namespace WaitLimit
{

int milliseconds = 5000;
int (*flockCall)(int fd, int operation) = ::flock;

Pauses::Pauses() : deadline(now() + milliseconds * 1000000LL), interval(firstInterval)
{ }

bool Pauses::next()
{
    const long long left = deadline - now();
    if (left <= 0) {
        return false;
    }
    const int savedErrno = errno;
    const long long sleep = std::min<long long>(interval, left);
    const timespec pause { time_t(sleep / nanosecondsPerSecond), long(sleep % nanosecondsPerSecond) };
    // A signal that the process handles and lives on cuts the sleep short: the next attempt
    // just comes earlier.
    ::nanosleep(&pause, nullptr);
    interval = std::min(interval * 2, longestInterval);
    errno = savedErrno;
    return true;
}

bool lock(int fd, int operation)
{
    const bool granted = retry([fd, operation]() {
        while (flockCall(fd, operation | LOCK_NB) != 0) {
            if (errno != EINTR) {
                return errno != EWOULDBLOCK;
            }
        }
        return true;
    });
    if (!granted) {
        errno = EWOULDBLOCK;
    }
    return granted;
}

} // namespace WaitLimit
