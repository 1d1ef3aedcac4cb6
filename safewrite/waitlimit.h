#ifndef WAITLIMIT_H
#define WAITLIMIT_H

/*
 * What a save waits for that another program holds, a lock on the file or the reading end of
 * a pipe, it waits for a few seconds at most and then gives up, so that no run ever hangs
 * without a word: a program run by a script fails and can be run again, an editor reports a
 * failed save. The wait is a series of short sleeps, which a terminating signal ends at once.
 */
namespace WaitLimit
{

// The sleeps between attempts, each a little longer than the one before, up to the limit.
class Pauses
{
public:
    Pauses();
    // Sleeps before the next attempt; false, at once, when the limit has passed. Keeps errno.
    bool next();

private:
    long long deadline; // in nanoseconds of the monotonic clock
    long interval; // in nanoseconds
};

// Calls attempt() until it returns true (then true) or the limit has passed (then false).
template<typename Attempt> bool retry(Attempt attempt)
{
    Pauses pauses;
    while (!attempt()) {
        if (!pauses.next()) {
            return false;
        }
    }
    return true;
}

/*
 * Takes the lock (LOCK_SH or LOCK_EX) on fd, trying again while another open file holds one
 * that conflicts. False, with errno EWOULDBLOCK, where that one is still held when the limit
 * has passed. A file system that takes no locks (another error) counts as granted.
 */
bool lock(int fd, int operation);

} // namespace WaitLimit

#endif
