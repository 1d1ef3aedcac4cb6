#ifndef DISPLAYGUARD_H
#define DISPLAYGUARD_H

/*
 * Where no display can be opened, the toolkit ends the process from inside the application
 * object's constructor, with an abort and a message that suggests reinstalling the program.
 * While a DisplayGuard exists it holds back the platform plugins' messages (categories
 * "qt.qpa.*"); when the toolkit gives up because its X11 plugin could reach no display, the
 * guard prints instead one line that says so and how to reach one, and ends the process with
 * status 1. Any other failure of the platform, and every other message, is left to the
 * toolkit and to the message handler that was there before.
 *
 * Made before the application object and released right after it, so that the toolkit still
 * reads its own options (-platform offscreen) and variables (QT_QPA_PLATFORM) as it always does.
 */
class DisplayGuard
{
public:
    // program: the program's name as started (argv[0]), for the line and the command in it.
    explicit DisplayGuard(const char *program);
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;

    // Passes on the messages held so far, in their order, and gives the messages back to the
    // handler that had them. The destructor does it too.
    void release();

private:
    bool active = true;
};

#endif
