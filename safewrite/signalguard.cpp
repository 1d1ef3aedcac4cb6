#include "signalguard_p.h"

#include <climits>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace
{

/*
 * The temporary file that a terminating signal removes. The handler may only read plain data
 * and make async-signal-safe calls, hence a fixed buffer and unlinkat() relative to the
 * folder that the writer holds open.
 */
struct PendingTemporary
{
    volatile sig_atomic_t armed = 0;
    int folder = -1;
    char name[NAME_MAX + 1] = {};
    const void *owner = nullptr;
};

PendingTemporary pendingTemporary;
bool handlersInstalled = false;
// SIGPIPE among them: a reader of the program's output that goes away ends it too.
const int terminatingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

sigset_t terminatingSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : terminatingSignals) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

extern "C" void removeTemporaryAndEnd(int signalNumber)
{
    if (pendingTemporary.armed) {
        ::unlinkat(pendingTemporary.folder, pendingTemporary.name, 0);
        pendingTemporary.armed = 0;
    }
    // The handler was installed with SA_RESETHAND: raised again, the signal takes its default
    // action as soon as the handler returns.
    ::raise(signalNumber);
}

} // namespace

namespace SignalGuard
{

void install()
{
    for (const int signalNumber : terminatingSignals) {
        struct sigaction previous;
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action = {};
        action.sa_handler = removeTemporaryAndEnd;
        action.sa_mask = terminatingSet();
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
    handlersInstalled = true;
}

void arm(int folder, const QByteArray &name, const void *owner)
{
    if (name.size() > NAME_MAX) {
        return; // never made: the temporary names are cut to fit
    }
    const Held held; // the record changes as a whole
    std::memcpy(pendingTemporary.name, name.constData(), size_t(name.size()) + 1);
    pendingTemporary.folder = folder;
    pendingTemporary.owner = owner;
    pendingTemporary.armed = 1;
}

void disarm(const void *owner)
{
    if (pendingTemporary.owner == owner) {
        pendingTemporary.armed = 0;
        pendingTemporary.owner = nullptr;
    }
}

Held::Held() : active(handlersInstalled)
{
    if (active) {
        const sigset_t set = terminatingSet();
        pthread_sigmask(SIG_BLOCK, &set, &previous);
    }
}

Held::~Held()
{
    if (active) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
}

} // namespace SignalGuard
