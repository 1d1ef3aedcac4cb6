#ifndef WAITLIMIT_H
#define WAITLIMIT_H

/*
 * What a save waits for that another program holds, a lock on the file or the reading end of
 * a pipe, it waits for a few seconds at most and then gives up, so that no run ever hangs
 * without a word. The wait is a series of short sleeps, which a terminating signal ends at
 * once.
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

} // namespace WaitLimit

#endif
