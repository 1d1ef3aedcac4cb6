#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "safewrite/savefixtures.h"
#include "suiteshift/toolrun.h"
#include "testfiles.h"

#include <csignal>
#include <memory>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using SaveFixtures::native;
using ToolRun::Run;

namespace
{

QByteArray oldSource(int functions)
{
    QByteArray source;
    for (int i = 0; i < functions; ++i) {
        source += "void f" + QByteArray::number(i) + "()\n{\n    VERIFY(ok);\n}\n";
    }
    return source;
}

QByteArray newSource(int functions)
{
    return oldSource(functions).replace("VERIFY", "QVERIFY");
}

QString privateMountsRefused;

} // namespace

// The tool's side of saving: what it says and how it ends when a file cannot be saved, and
// what a terminating signal leaves.
class tst_SuiteshiftSaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void terminatingSignalLeavesNoTemporary_data();
    void terminatingSignalLeavesNoTemporary();
};

void tst_SuiteshiftSaving::initTestCase()
{
    privateMountsRefused = ::geteuid() == 0 ? SaveFixtures::enterPrivateMounts() : QStringLiteral("not root");
}

/*
 * The file stays as it was, no temporary file is left, and the run ends on the message, as an
 * abort; the files after it are not touched. A size limit ends the same way with SIGXFSZ at
 * its default, which the tool ignores.
 */
void tst_SuiteshiftSaving::failedSaveIsReported_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("asUser");
    QTest::addColumn<int>("sizeLimitBlocks");
    QTest::addColumn<QByteArray>("tmpfs");
    QTest::addColumn<bool>("hardLinked");
    QTest::addColumn<QByteArray>("message");

    const QByteArray writeFailed = "Unable to write file 'big.cpp': ";
    QTest::newRow("read-only file, ordinary user")
        << 0444 << true << 0 << QByteArray() << false
        << QByteArray("Unable to open file 'big.cpp' for writing: Permission denied\n");
    QTest::newRow("size limit, SIGXFSZ at its default")
        << 0644 << false << 4 << QByteArray() << false << writeFailed + "File too large\n";
    QTest::newRow("hard-linked file, size limit")
        << 0644 << false << 4 << QByteArray() << true << writeFailed + "File too large\n";
    QTest::newRow("full disk, no room for a temporary file") << 0644 << false << 0 << QByteArray("size=1m,nr_inodes=3")
                                                             << false << writeFailed + "No space left on device\n";
    QTest::newRow("hard-linked file, full disk")
        << 0644 << false << 0 << QByteArray("size=256k") << true << writeFailed + "No space left on device\n";
}

void tst_SuiteshiftSaving::failedSaveIsReported()
{
    QFETCH(int, fileMode);
    QFETCH(bool, asUser);
    QFETCH(int, sizeLimitBlocks);
    QFETCH(QByteArray, tmpfs);
    QFETCH(bool, hardLinked);
    QFETCH(QByteArray, message);
    if ((asUser || !tmpfs.isEmpty()) && ::geteuid() != 0) {
        QSKIP("needs root, to run the tool as another user or mount a small file system");
    }
    if (!tmpfs.isEmpty() && !privateMountsRefused.isEmpty()) {
        QSKIP(qPrintable(QStringLiteral("the kernel refuses mounts of this test's own: ") + privateMountsRefused));
    }

    QTemporaryDir work;
    QCOMPARE(::chmod(native(work.path()).constData(), 0777), 0);
    std::unique_ptr<SaveFixtures::Mount> disk;
    if (!tmpfs.isEmpty()) {
        disk = std::make_unique<SaveFixtures::Mount>(SaveFixtures::Mount::tmpfs(work.path(), tmpfs));
        QVERIFY2(disk->ok(), qPrintable(disk->error));
    }
    const QString fileName = work.filePath(QStringLiteral("big.cpp"));
    // Long enough to need more pages once migrated.
    const QByteArray original = oldSource(5000);
    TestFiles::write(fileName, original);
    TestFiles::write(work.filePath(QStringLiteral("after.cpp")), oldSource(1));
    if (hardLinked) {
        QCOMPARE(::link(native(fileName).constData(), native(work.filePath(QStringLiteral("link"))).constData()), 0);
    }
    if (asUser) {
        QCOMPARE(
            ::chown(native(fileName).constData(), SaveFixtures::unprivilegedUser(), SaveFixtures::unprivilegedGroup()),
            0);
    }
    QCOMPARE(::chmod(native(fileName).constData(), mode_t(fileMode)), 0);
    if (!tmpfs.isEmpty() && !tmpfs.contains("nr_inodes")) {
        SaveFixtures::fillUp(work.filePath(QStringLiteral("filler")));
    }
    QString program;
    if (asUser) {
        // The built program may sit where the unprivileged user cannot reach it.
        program = work.filePath(QStringLiteral("suiteshift"));
        QVERIFY(QFile::copy(ToolRun::program(), program));
        if (!SaveFixtures::reachableByUnprivilegedUser(work.path())) {
            QSKIP("the unprivileged user cannot reach the temporary folder");
        }
    }
    const QStringList entries = TestFiles::entries(work.path());

    ToolRun::Options options;
    options.fileSizeLimitBlocks = sizeLimitBlocks;
    options.fileSizeSignalIgnored = false;
    options.asUnprivilegedUser = asUser;
    options.program = program;
    const Run run = ToolRun::runTool(work.path(), { QStringLiteral("big.cpp"), QStringLiteral("after.cpp") }, options);
    QCOMPARE(run.err, "big.cpp: 5000 changes made.\n" + message);
    QVERIFY2(ToolRun::abortedOnMessage(run), qPrintable(QString::number(run.exitCode)));
    QVERIFY(TestFiles::read(fileName) == original);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("after.cpp"))), oldSource(1));
    QCOMPARE(TestFiles::entries(work.path()), entries);
}

/*
 * Interrupted in the middle of a long run, while it writes a temporary file, the tool ends as
 * the signal says and leaves no temporary file; every file is whole, old or new.
 */
void tst_SuiteshiftSaving::terminatingSignalLeavesNoTemporary_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_SuiteshiftSaving::terminatingSignalLeavesNoTemporary()
{
    QFETCH(int, signalNumber);
    QTemporaryDir work;
    QStringList names;
    for (int i = 0; i < 500; ++i) {
        names << QStringLiteral("f%1.cpp").arg(i, 3, 10, QLatin1Char('0'));
        TestFiles::write(work.filePath(names.last()), oldSource(3));
    }

    // The signal goes out as the tenth temporary file appears, while the tool writes it.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, native(work.path()).constData(), IN_CREATE) >= 0);
    QProcess process;
    process.setWorkingDirectory(work.path());
    process.start(ToolRun::program(), names);
    QVERIFY(process.waitForStarted());
    process.closeWriteChannel();
    int temporaries = 0;
    alignas(inotify_event) char events[4096];
    while (temporaries < 10) {
        pollfd ready = { watch, POLLIN, 0 };
        if (::poll(&ready, 1, 10000) != 1) {
            break;
        }
        const ssize_t size = ::read(watch, events, sizeof(events));
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            temporaries += event->len > 0 && event->name[0] == '.';
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    QCOMPARE(temporaries, 10);
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    const Run run = ToolRun::finish(process);

    QVERIFY2(run.crashed, "the run was over before the signal came");
    QCOMPARE(run.exitCode, signalNumber);
    QCOMPARE(TestFiles::entries(work.path()), names);
    int migrated = 0;
    for (const QString &name : std::as_const(names)) {
        const QByteArray contents = TestFiles::read(work.filePath(name));
        QVERIFY2(contents == oldSource(3) || contents == newSource(3), qPrintable(name));
        migrated += contents == newSource(3);
    }
    QVERIFY(migrated < names.size());
}

QTEST_GUILESS_MAIN(tst_SuiteshiftSaving)
#include "tst_suiteshiftsaving.moc"
