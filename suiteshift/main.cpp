#include "filemigration.h"
#include "messages.h"
#include "rewriterules.h"
#include "safewrite.h"

#include <QtGlobal>

#include <cstdlib>

[[noreturn]] static void printHelp(char *argv[])
{
    printMessage("Usage: %s [-diff] FILES", argv[0] ? argv[0] : "suiteshift");
    printMessage("updates files from QtTestLib 2.x to QTestLib 4.1");
    printMessage("\noptions:\n    -diff   Don't write any changes, output differences instead.");
    std::exit(2);
}

int main(int argc, char *argv[])
{
    SafeFileWriter::removeTemporaryOnTerminatingSignals();
    bool printDiff = false;
    int i = 1;

    // A program started with an empty argument vector gets the usage text too.
    if (argc <= 1) {
        printHelp(argv);
    }
    if (argv[1][0] == '-') {
        if (qstrcmp(argv[1], "-diff") != 0) {
            printMessage("Unknown option: %s\n", argv[1]);
            printHelp(argv);
        }
        printDiff = true;
        i = 2;
    }

    // A listing piped into a reader that has gone ends the run by SIGPIPE, as at its default;
    // a temporary file being written goes first.
    const RewriteRules rules;
    for (; i < argc; ++i) {
        migrateFile(argv[i], printDiff, rules);
    }
    return 0;
}
