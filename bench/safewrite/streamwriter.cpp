// Streams MEGABYTES of generated text through one SafeFileWriter into FILE, in 64 KiB pieces,
// and prints the time it took and the process's peak resident memory. With "linked" the file
// gets a second hard link first, so that it is written in place.
#include "safewrite.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: %s FILE MEGABYTES [linked]\n", argv[0]);
        return 2;
    }
    const QByteArray path = argv[1];
    const long long megabytes = std::atoll(argv[2]);
    if (argc > 3 && std::strcmp(argv[3], "linked") == 0) {
        const QByteArray link = path + ".link";
        ::unlink(link.constData());
        if (::link(path.constData(), link.constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }

    QByteArray piece;
    while (piece.size() < 65536) {
        piece += "    QVERIFY(value == expected); // a line of a migrated test source\n";
    }
    piece.truncate(65536);

    QElapsedTimer timer;
    timer.start();
    SafeFileWriter writer(path);
    SafeWriteResult result = writer.open();
    for (long long written = 0; result.ok() && written < megabytes << 20; written += piece.size()) {
        if (!writer.write(piece.constData(), piece.size())) {
            break;
        }
    }
    if (result.ok()) {
        result = writer.commit();
    }
    if (!result.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(result.errorString));
        return 1;
    }
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld MB in %.2f s, peak resident memory %ld MB\n", megabytes, double(timer.nsecsElapsed()) / 1e9,
        usage.ru_maxrss / 1024);
    return 0;
}
