#ifndef SIGNALGUARD_P_H
#define SIGNALGUARD_P_H

#include <QByteArray>

#include <csignal>

/*
 * What the terminating signals (SIGINT, SIGTERM, SIGHUP, SIGPIPE) do to a save in a process
 * that asked for it: a temporary file being written is removed before the process ends as the
 * signal says, and while a file is overwritten in place the signals wait until it is whole.
 */
namespace SignalGuard
{

// Installs the handlers; see SafeFileWriter::removeTemporaryOnTerminatingSignals().
void install();

// Records the temporary file that a signal removes: one at a time, the one made last.
void arm(int folder, const QByteArray &name, const void *owner);
// Forgets it again, if it is still the owner's.
void disarm(const void *owner);

// Keeps the terminating signals pending while it lives, where the handlers are installed.
class Held
{
public:
    Held();
    ~Held();
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

private:
    bool active;
    sigset_t previous {};
};

} // namespace SignalGuard

#endif
