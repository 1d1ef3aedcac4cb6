/*
 * Puts a message handler in front of the previous one and queues platform plugin messages until a
 * fatal message comes or the guard is released. Constructor, handler and release() share one
 * file-wide state under a mutex, since a Qt message handler is a plain function that carries no
 * object. A fatal message ends either in one line on stderr and exit status 1, or in the queue and
 * then itself going to the previous handler.
 */
#include "displayguard.h"
#include "displayguard_p.h"

#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace DisplayGuardDetails
{

bool isHeld(const char *category)
{
    // 7 is the length of "qt.qpa.": "qt.qpa.xcb" matches, "qt.qpa" does not, nor does a null
    // category.
    return category && std::strncmp(category, "qt.qpa.", 7) == 0;
}

bool meansNoDisplay(const QVector<HeldMessage> &held, const QString &fatal)
{
    // Both signs are needed, this text and an earlier held xcb message; with an empty queue the
    // answer is false.
    if (!fatal.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
        return false;
    }
    for (const HeldMessage &message : held) {
        if (message.category == "qt.qpa.xcb"
            && message.text.startsWith(QLatin1String("could not connect to display"))) {
            return true;
        }
    }
    return false;
}

namespace
{

// The name as a shell word: as it is where that is safe, in single quotes otherwise.
QByteArray shellWord(const QByteArray &word)
{
    bool plain = !word.isEmpty();
    for (const char c : word) {
        plain = plain
            && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || std::strchr("_./+-:@%,=", c));
    }
    if (plain) {
        return word;
    }
    QByteArray quoted = word;
    // Each quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    quoted.replace('\'', "'\\''");
    return '\'' + quoted + '\'';
}

} // namespace

QByteArray noDisplayLine(const QByteArray &program, const QByteArray &display)
{
    const QByteArray command = program.isEmpty() ? QByteArray("application") : program;
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name; "/usr/bin/editor"
    // gives "editor".
    const QByteArray name = command.mid(command.lastIndexOf('/') + 1);
    const QByteArray reason = display.isEmpty() ? QByteArray("cannot open a display, as DISPLAY is not set")
                                                : "cannot open the display \"" + display + '"';
    return name + ": " + reason + "; start it in a desktop session, or on a virtual display with: xvfb-run -a "
        + shellWord(command);
}

} // namespace DisplayGuardDetails

using namespace DisplayGuardDetails;

namespace
{

struct GuardState
{
    QtMessageHandler previous = nullptr;
    QByteArray program;
    // With QT_FATAL_WARNINGS the toolkit ends the process after a warning's handler returns,
    // so a warning held back would be lost.
    bool holding = !qEnvironmentVariableIsSet("QT_FATAL_WARNINGS");
    QVector<HeldMessage> held;
};

std::mutex stateMutex;
std::unique_ptr<GuardState> state;

void replay(QtMessageHandler handler, const QVector<HeldMessage> &messages)
{
    // A null byte array goes back to a null pointer, so the handler sees an absent file or
    // function as absent, not as "".
    const auto pointer = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(
            pointer(message.file), message.line, pointer(message.function), pointer(message.category));
        handler(message.type, context, message.text);
    }
}

void guardHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> lock(stateMutex);
    if (!state) {
        return;
    }
    const QtMessageHandler previous = state->previous;
    if (type == QtFatalMsg) {
        if (meansNoDisplay(state->held, text)) {
            std::fprintf(stderr, "%s\n", noDisplayLine(state->program, qgetenv("DISPLAY")).constData());
            std::fflush(stderr);
            // Not exit(): the application object is half made, and its statics must not be
            // torn down under it.
            std::_Exit(1);
        }
        const QVector<HeldMessage> held = std::exchange(state->held, {});
        // The previous handler runs outside the lock, so other threads' messages need not wait for
        // it.
        lock.unlock();
        replay(previous, held);
        previous(type, context, text);
        return;
    }
    if (state->holding && isHeld(context.category)) {
        // The context's strings are copied, as its pointers need not outlive this call.
        state->held.append({ type, QByteArray(context.category), QByteArray(context.file), context.line,
            QByteArray(context.function), text });
        return;
    }
    lock.unlock();
    previous(type, context, text);
}

} // namespace

DisplayGuard::DisplayGuard(const char *program)
{
    // Held across the installation: a message from another thread waits until previous is set.
    const std::lock_guard<std::mutex> lock(stateMutex);
    Q_ASSERT(!state);
    state = std::make_unique<GuardState>();
    state->program = program;
    state->previous = qInstallMessageHandler(guardHandler);
}

DisplayGuard::~DisplayGuard()
{
    release();
}

void DisplayGuard::release()
{
    // The destructor comes here again after an explicit release(), when the state is already gone.
    if (!active) {
        return;
    }
    active = false;
    std::unique_ptr<GuardState> released;
    {
        const std::lock_guard<std::mutex> lock(stateMutex);
        released = std::move(state);
    }
    qInstallMessageHandler(released->previous);
    replay(released->previous, released->held);
}
