#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "filemigration.h"
#include "linereader_p.h"
#include "rewriterules.h"
#include "safewrite.h"
#include "safewrite/savefixtures.h"
#include "safewrite_p.h"
#include "suiteshift/toolrun.h"
#include "testfiles.h"

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The two ways a file that takes a temporary file is saved: replaced by a rename, or copied
// into place where it has a second hard link (NAME.link).
void addSavingWays()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("replaced by rename") << false;
    QTest::newRow("copied into a hard-linked file") << true;
}

bool hardLink(const QString &fileName)
{
    return ::link(native(fileName).constData(), native(fileName + QStringLiteral(".link")).constData()) == 0;
}

// Ends the tool, if it still runs, when the test returns early.
class EndsTool
{
public:
    explicit EndsTool(QProcess &tool) : process(tool) { }
    ~EndsTool()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(60000);
        }
    }
    EndsTool(const EndsTool &) = delete;
    EndsTool &operator=(const EndsTool &) = delete;

private:
    QProcess &process;
};

// Starts the tool in `directory` by fork and exec, with its standard error and standard output
// going into the given descriptors and standard input from /dev/null; the child's pid.
pid_t spawnTool(const QString &directory, const QStringList &arguments, int errors, int output)
{
    QList<QByteArray> bytes { native(ToolRun::program()) };
    for (const QString &argument : arguments) {
        bytes << native(argument);
    }
    std::vector<char *> argv;
    for (QByteArray &argument : bytes) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const QByteArray folder = native(directory);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        const int input = ::open("/dev/null", O_RDONLY);
        if (::chdir(folder.constData()) != 0 || input < 0 || ::dup2(input, STDIN_FILENO) < 0
            || ::dup2(errors, STDERR_FILENO) < 0 || (output >= 0 && ::dup2(output, STDOUT_FILENO) < 0)) {
            ::_exit(126);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Runs the tool in `directory` with its standard error going into a pipe that nobody reads
// any more, and returns its wait status.
int runWithClosedStandardError(const QString &directory, const QStringList &arguments)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return -1;
    }
    ::close(ends[0]);
    const pid_t child = spawnTool(directory, arguments, ends[1], -1);
    ::close(ends[1]);
    int status = -1;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return status;
}

/*
 * The tool running in a folder, its messages going into a pipe that the test reads and its
 * standard output into one that the test may leave unread. The end of the messages is the
 * tool's end, so that a test waiting for an event of its own together with that end never
 * outwaits a tool that died, and no wait lasts longer than a minute. A tool that still runs
 * when the object goes is killed.
 */
class WatchedTool
{
public:
    WatchedTool(const QString &directory, const QStringList &arguments)
    {
        int errors[2];
        int output[2];
        if (::pipe2(errors, O_CLOEXEC) != 0) {
            return;
        }
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(errors[0]);
            ::close(errors[1]);
            return;
        }
        pid = spawnTool(directory, arguments, errors[1], output[1]);
        ::close(errors[1]);
        ::close(output[1]);
        errorEnd = errors[0];
        outputEnd = output[0];
    }
    ~WatchedTool()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        for (const int fd : { errorEnd, outputEnd }) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    WatchedTool(const WatchedTool &) = delete;
    WatchedTool &operator=(const WatchedTool &) = delete;

    bool started() const { return pid > 0; }
    int output() const { return outputEnd; } // the reading end of its standard output

    // Waits until fd reports one of the events (or POLLHUP): false when the tool ended first.
    bool waitFor(int fd, short events)
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            pollfd ready[2] = { { fd, events, 0 }, { errorEnd, POLLIN, 0 } };
            const int count = ::poll(ready, ended ? 1 : 2, int(deadline.remainingTime()));
            if (count < 0 && errno != EINTR) {
                return false;
            }
            if (count > 0 && ready[0].revents != 0) {
                return true;
            }
            if (count > 0 && ready[1].revents != 0 && !readMessages()) {
                // What came at the same moment as the end still counts.
                pollfd last = { fd, events, 0 };
                return ::poll(&last, 1, 0) == 1;
            }
        }
        return false;
    }

    // Waits until the messages so far end in text: false when the tool ended first.
    bool waitForMessage(const QByteArray &text)
    {
        while (!messages.endsWith(text)) {
            if (ended || !waitFor(errorEnd, POLLIN) || !readMessages()) {
                return messages.endsWith(text);
            }
        }
        return true;
    }

    // Waits for the tool's end and says how it ended; one that is still running after a
    // minute is killed, and counts as crashed by SIGKILL.
    Run finish()
    {
        Run run;
        while (!ended && waitFor(errorEnd, POLLIN) && readMessages()) { }
        if (!ended) {
            qWarning("suiteshift did not finish");
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
            run.crashed = WIFSIGNALED(status);
            run.exitCode = run.crashed ? WTERMSIG(status) : WEXITSTATUS(status);
        }
        pid = -1;
        run.err = messages;
        return run;
    }

private:
    // Takes what the tool said; false at the end of its messages.
    bool readMessages()
    {
        char buffer[4096];
        const ssize_t got = ::read(errorEnd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            return true;
        }
        if (got <= 0) {
            ended = true;
            return false;
        }
        messages.append(buffer, qsizetype(got));
        return true;
    }

    pid_t pid = -1;
    int errorEnd = -1;
    int outputEnd = -1;
    bool ended = false;
    QByteArray messages;
};

// Reads inotify events from watch until one of the given mask arrives: false when the tool
// ended first. One read may report several events.
bool waitForEvent(WatchedTool &tool, int watch, quint32 mask)
{
    alignas(inotify_event) char events[4096];
    for (;;) {
        if (!tool.waitFor(watch, POLLIN)) {
            return false;
        }
        const ssize_t size = ::read(watch, events, sizeof(events));
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->mask & mask) {
                return true;
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

/*
 * Runs the file cycle over path in a child process, after prepare() has put its faults in,
 * with the messages going into the file `errors`; the child's wait status, -1 where it could
 * not be had.
 */
int migrateInChild(const QByteArray &path, const QString &errors, const std::function<void()> &prepare)
{
    const QByteArray log = native(errors);
    const RewriteRules rules;
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
            ::_exit(6);
        }
        std::signal(SIGABRT, SIG_DFL); // not the test's crash report
        prepare();
        migrateFile(path.constData(), false, rules);
        ::_exit(0);
    }
    int status = -1;
    return child > 0 && ::waitpid(child, &status, 0) == child ? status : -1;
}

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
    void closedOutputLeavesNoTemporary_data();
    void closedOutputLeavesNoTemporary();
    void pipeReadToItsEnd_data();
    void pipeReadToItsEnd();
    void concurrentRunsBothSucceed_data();
    void concurrentRunsBothSucceed();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void listingHoldsNoLock();
    void readErrorAfterChangeLeavesNoTemporary_data();
    void readErrorAfterChangeLeavesNoTemporary();
    void changePastTwoGigabytes();
    void swappedForLinkIsNotWritten();
    void keptCopyIsNamed();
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
 * Interrupted in the middle of a long run, while it writes temporary files, the tool ends as
 * the signal says and leaves no temporary file; every file is whole, old or new. The signal
 * goes out as the tenth temporary file appears; a FIFO after the files to migrate, which no
 * one writes, keeps the tool from being done before it comes.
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
    for (int i = 0; i < 20; ++i) {
        names << QStringLiteral("f%1.cpp").arg(i, 3, 10, QLatin1Char('0'));
        TestFiles::write(work.filePath(names.last()), oldSource(3));
    }
    const QString blocker = QStringLiteral("unwritten.fifo");
    QCOMPARE(::mkfifo(native(work.filePath(blocker)).constData(), 0644), 0);

    const int watch = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, native(work.path()).constData(), IN_CREATE) >= 0);
    QProcess process;
    const EndsTool end(process);
    process.setWorkingDirectory(work.path());
    process.start(ToolRun::program(), QStringList(names) << blocker);
    QVERIFY(process.waitForStarted());
    process.closeWriteChannel();
    // One read may report several creations: they are counted one by one, up to the tenth.
    int temporaries = 0;
    alignas(inotify_event) char events[4096];
    while (temporaries < 10) {
        pollfd ready = { watch, POLLIN, 0 };
        if (::poll(&ready, 1, 60000) != 1) {
            break;
        }
        const ssize_t size = ::read(watch, events, sizeof(events));
        for (ssize_t at = 0; at < size && temporaries < 10;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            temporaries += event->len > 0 && event->name[0] == '.';
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    QCOMPARE(temporaries, 10);
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    const Run run = ToolRun::finish(process);

    QVERIFY(run.crashed);
    QCOMPARE(run.exitCode, signalNumber);
    QCOMPARE(TestFiles::entries(work.path()), names); // the FIFO aside, which is no file to the listing
    for (const QString &name : std::as_const(names)) {
        const QByteArray contents = TestFiles::read(work.filePath(name));
        QVERIFY2(contents == oldSource(3) || contents == newSource(3), qPrintable(name));
    }
}

/*
 * A reader of the tool's messages that goes away (`suiteshift *.cpp 2>&1 | head -1`) ends it
 * with SIGPIPE as the first summary is written, while the new text waits in its temporary
 * file: that file goes, and the file keeps its old text.
 */
void tst_SuiteshiftSaving::closedOutputLeavesNoTemporary_data()
{
    addSavingWays();
}

void tst_SuiteshiftSaving::closedOutputLeavesNoTemporary()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource(3));
    if (hardLinked) {
        QVERIFY(hardLink(work.filePath(QStringLiteral("a.cpp"))));
    }
    const QStringList entries = TestFiles::entries(work.path());

    const int status = runWithClosedStandardError(work.path(), { QStringLiteral("a.cpp") });
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
    QCOMPARE(WTERMSIG(status), SIGPIPE);
    QCOMPARE(TestFiles::entries(work.path()), entries);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), oldSource(3));
}

/*
 * A FIFO is read to its end and let go of before it is opened for writing, so that the tool,
 * which would otherwise hold a writing end itself, sees the end of the old text, and the new
 * text waits for a reader that comes later: the reader here opens the FIFO once the tool has
 * closed its reading end. More than 1 MiB before the first change is held too, as a pipe
 * cannot be read again. Where no reader comes within the wait limit, the run ends on the
 * message with nothing written.
 */
void tst_SuiteshiftSaving::pipeReadToItsEnd_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QByteArray>("message");
    const QByteArray summary = "a.cpp: 3 changes made.\n";
    const QByteArray unread
        = "Unable to write file 'a.cpp': No program opened the pipe for reading; nothing was written\n";
    QTest::newRow("reader after the tool has read") << oldSource(3) << true << summary;
    QTest::newRow("more than 1 MiB before the first change")
        << QByteArray("int unchanged;\n").repeated(80000) + oldSource(3) << true << summary;
    QTest::newRow("no reader") << oldSource(3) << false << summary + unread;
}

void tst_SuiteshiftSaving::pipeReadToItsEnd()
{
    QFETCH(QByteArray, old);
    QFETCH(bool, reader);
    QFETCH(QByteArray, message);
    QTemporaryDir work;
    const QByteArray fifo = native(work.filePath(QStringLiteral("a.cpp")));
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    // Opened for reading and writing, it waits for nobody: the tool's open for reading then
    // finds a writer, and the FIFO keeps what is written until the tool has read it.
    const int feeder = ::open(fifo.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(feeder >= 0);
    const int watch = ::inotify_init1(IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, fifo.constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);
    WatchedTool tool(work.path(), { QStringLiteral("a.cpp") });
    QVERIFY(tool.started());

    QVERIFY2(waitForEvent(tool, watch, IN_OPEN), "the tool did not open the FIFO");
    for (qsizetype at = 0; at < old.size();) {
        const ssize_t put = ::write(feeder, old.constData() + at, size_t(old.size() - at));
        if (put > 0) {
            at += put;
        } else {
            QVERIFY2(errno == EAGAIN && tool.waitFor(feeder, POLLOUT), "the tool stopped reading the FIFO");
        }
    }
    ::close(feeder);
    QVERIFY2(waitForEvent(tool, watch, IN_CLOSE_NOWRITE), "the tool did not close its reading end");
    ::close(watch);

    QByteArray received;
    if (reader) {
        const int out = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(out >= 0);
        // Before the tool opens its writing end, poll reports nothing; it reports the end
        // (POLLHUP) once the tool has written it all and closed it.
        for (;;) {
            QVERIFY2(tool.waitFor(out, POLLIN), "the tool ended without writing the FIFO");
            char buffer[65536];
            const ssize_t got = ::read(out, buffer, sizeof(buffer));
            if (got == 0) {
                break;
            }
            QVERIFY(got > 0 || errno == EAGAIN);
            received.append(buffer, qsizetype(std::max<ssize_t>(got, 0)));
        }
        ::close(out);
    }
    const Run run = tool.finish();
    QCOMPARE(run.err, message);
    if (reader) {
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(received == QByteArray(old).replace("VERIFY", "QVERIFY"));
    } else {
        QVERIFY2(ToolRun::abortedOnMessage(run), qPrintable(QString::number(run.exitCode)));
    }
}

// Two runs over the same files at once both end well, with every file migrated and nothing
// left behind, also where they overwrite the same hard-linked files in place.
void tst_SuiteshiftSaving::concurrentRunsBothSucceed_data()
{
    addSavingWays();
}

void tst_SuiteshiftSaving::concurrentRunsBothSucceed()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir work;
    QStringList names;
    for (int i = 0; i < 100; ++i) {
        names << QStringLiteral("f%1.cpp").arg(i, 3, 10, QLatin1Char('0'));
        TestFiles::write(work.filePath(names.last()), oldSource(200));
        if (hardLinked) {
            QVERIFY(hardLink(work.filePath(names.last())));
        }
    }
    const QStringList entries = TestFiles::entries(work.path());
    QProcess first;
    QProcess second;
    const EndsTool endFirst(first);
    const EndsTool endSecond(second);
    for (QProcess *process : { &first, &second }) {
        process->setWorkingDirectory(work.path());
        process->start(ToolRun::program(), names);
        QVERIFY(process->waitForStarted());
        process->closeWriteChannel();
    }
    for (QProcess *process : { &first, &second }) {
        const Run run = ToolRun::finish(*process);
        QVERIFY2(!run.crashed && run.exitCode == 0, run.err.constData());
    }
    QCOMPARE(TestFiles::entries(work.path()), entries);
    for (const QString &name : std::as_const(names)) {
        QVERIFY2(TestFiles::read(work.filePath(name)) == newSource(200), qPrintable(name));
    }
}

/*
 * A lock that another program holds on the file is waited for a few seconds at most: the run
 * then ends on the message, with the file untouched and no temporary file left, whether the
 * lock keeps the file from being read (an exclusive one) or overwritten in place (a shared
 * one). A lock let go of while the tool waits lets the run go on. The test holds the lock
 * itself, and lets go of it once the tool has said how many lines changed, right before it
 * writes.
 */
void tst_SuiteshiftSaving::lockHeldElsewhere_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("letGo");
    QTest::addColumn<QByteArray>("message");

    const QByteArray summary = "a.cpp: 3 changes made.\n";
    QTest::newRow("reading, exclusive lock held for good") << int(
        LOCK_EX) << false << QByteArray("Unable to read file 'a.cpp': Another program holds a lock on the file\n");
    QTest::newRow("overwriting in place, shared lock held for good")
        << int(LOCK_SH) << false
        << summary + "Unable to write file 'a.cpp': Another program holds a lock on the file; nothing was written\n";
    QTest::newRow("overwriting in place, lock let go of while the tool waits") << int(LOCK_SH) << true << summary;
}

void tst_SuiteshiftSaving::lockHeldElsewhere()
{
    QFETCH(int, operation);
    QFETCH(bool, letGo);
    QFETCH(QByteArray, message);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    TestFiles::write(fileName, oldSource(3));
    QVERIFY(hardLink(fileName));
    const QStringList entries = TestFiles::entries(work.path());
    int lock = ::open(native(fileName).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(lock >= 0);
    QCOMPARE(::flock(lock, operation), 0);

    WatchedTool tool(work.path(), { QStringLiteral("a.cpp") });
    QVERIFY(tool.started());
    if (letGo) {
        QVERIFY2(tool.waitForMessage("a.cpp: 3 changes made.\n"), "the tool ended before it wrote");
        ::close(lock);
        lock = -1;
    }
    const Run run = tool.finish();
    if (lock >= 0) {
        ::close(lock);
    }
    QCOMPARE(run.err, message);
    QCOMPARE(TestFiles::entries(work.path()), entries);
    if (letGo) {
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(TestFiles::read(fileName), newSource(3));
    } else {
        QVERIFY2(ToolRun::abortedOnMessage(run), qPrintable(QString::number(run.exitCode)));
        QCOMPARE(TestFiles::read(fileName), oldSource(3));
    }
}

/*
 * A listing holds no lock, so that a reader of it that stops (a pager at its first page)
 * holds up no run that overwrites the same file in place: here the listing waits for good on
 * a pipe that nobody reads, and the other run ends well.
 */
void tst_SuiteshiftSaving::listingHoldsNoLock()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("big.cpp"));
    TestFiles::write(fileName, oldSource(5000)); // a listing far larger than a pipe holds
    QVERIFY(hardLink(fileName));
    WatchedTool listing(work.path(), { QStringLiteral("-diff"), QStringLiteral("big.cpp") });
    QVERIFY(listing.started());
    QVERIFY2(listing.waitFor(listing.output(), POLLIN), "the listing ended before it wrote");

    const Run run = ToolRun::runTool(work.path(), { QStringLiteral("big.cpp") });
    QCOMPARE(run.err, QByteArray("big.cpp: 5000 changes made.\n"));
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(TestFiles::read(fileName) == newSource(5000));
}

namespace
{
// Reads fail with EIO once this many bytes have been read.
qint64 readsBeforeFailure = 0;
ssize_t failingRead(int fd, void *buffer, size_t size)
{
    if (readsBeforeFailure <= 0) {
        errno = EIO;
        return -1;
    }
    const ssize_t got = ::read(fd, buffer, std::min<size_t>(size, size_t(readsBeforeFailure)));
    readsBeforeFailure -= std::max<ssize_t>(got, 0);
    return got;
}
} // namespace

/*
 * A read that fails after the first change, when the new text already streams to its
 * temporary file, ends the run with the message and removes that file; the file stays old.
 * The file cycle runs in a child process, with its reads failing on demand.
 */
void tst_SuiteshiftSaving::readErrorAfterChangeLeavesNoTemporary_data()
{
    addSavingWays();
}

void tst_SuiteshiftSaving::readErrorAfterChangeLeavesNoTemporary()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    const QByteArray old = oldSource(30000);
    TestFiles::write(fileName, old);
    if (hardLinked) {
        QVERIFY(hardLink(fileName));
    }
    const QStringList entries = TestFiles::entries(work.path());
    const QByteArray path = native(fileName);
    const RewriteRules rules;

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(STDERR_FILENO);
        std::signal(SIGABRT, SIG_DFL);
        readsBeforeFailure = old.size() / 2;
        lineReaderRead = failingRead;
        migrateFile(path.constData(), false, rules);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGABRT);
    QCOMPARE(TestFiles::entries(work.path()), entries);
    QVERIFY(TestFiles::read(fileName) == old);
}

namespace
{
/*
 * A file of more than 2 GiB whose only change lies past 2 GiB, made up on the fly: its lines
 * are fed to the reader over the zeros of a sparse file, and what the save writes to its
 * temporary file is checked against the expected new text and dropped.
 */
namespace Large
{
// Long lines, so that the rules see few of them.
constexpr qint64 plainLength = 4096;
const QByteArray plainLine
    = QByteArray("    value = expected; // unchanged").leftJustified(plainLength - 1, ' ') + '\n';
const QByteArray oldLine = "    VERIFY(ok);\n";
const QByteArray newLine = "    QVERIFY(ok);\n";
constexpr qint64 changeAt = (qint64(1) << 31) + plainLength * 100; // a line start past 2 GiB
const qint64 oldSize = changeAt + oldLine.size() + plainLength * 300;

// The byte of the old (or, with changed, the new) text at offset.
void fill(char *to, qint64 offset, qint64 count, bool changed)
{
    const QByteArray &line = changed ? newLine : oldLine;
    const qint64 lineEnd = changeAt + line.size();
    for (qint64 i = 0; i < count;) {
        const qint64 at = offset + i;
        qint64 n;
        if (at >= changeAt && at < lineEnd) {
            n = std::min(count - i, lineEnd - at);
            std::memcpy(to + i, line.constData() + (at - changeAt), size_t(n));
        } else {
            const qint64 base = at < changeAt ? 0 : lineEnd; // plain lines start here
            const qint64 inLine = (at - base) % plainLength;
            n = std::min(count - i, plainLength - inLine);
            if (at < changeAt) {
                n = std::min(n, changeAt - at);
            }
            std::memcpy(to + i, plainLine.constData() + inLine, size_t(n));
        }
        i += n;
    }
}

qint64 written = 0;
qint64 firstWrong = -1;

ssize_t feedingRead(int fd, void *buffer, size_t size)
{
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t got = ::read(fd, buffer, size);
    struct stat status;
    if (got > 0 && ::fstat(fd, &status) == 0 && status.st_size == oldSize) {
        fill(static_cast<char *>(buffer), at, got, false);
    }
    return got;
}

ssize_t checkingWrite(int, const void *data, size_t size)
{
    QByteArray expected(qsizetype(size), '\0');
    const qint64 newSize = oldSize + newLine.size() - oldLine.size();
    const qint64 count = std::min<qint64>(qint64(size), std::max<qint64>(newSize - written, 0));
    fill(expected.data(), written, count, true);
    if (firstWrong < 0 && (count < qint64(size) || std::memcmp(expected.constData(), data, size_t(count)) != 0)) {
        firstWrong = written;
    }
    written += qint64(size);
    return ssize_t(size);
}
} // namespace Large
} // namespace

void tst_SuiteshiftSaving::changePastTwoGigabytes()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("large.cpp"));
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(Large::oldSize)); // sparse: no blocks
    }
    const QByteArray path = native(fileName);
    const RewriteRules rules;
    const SafeWriteSystemCalls saved = safeWriteSystemCalls;
    safeWriteSystemCalls.write = Large::checkingWrite;
    lineReaderRead = Large::feedingRead;
    migrateFile(path.constData(), false, rules);
    lineReaderRead = ::read;
    safeWriteSystemCalls = saved;

    QCOMPARE(Large::firstWrong, qint64(-1));
    QCOMPARE(Large::written, Large::oldSize + 1);
}

namespace
{
// On the first read, the file's name is swapped for a symbolic link to another file.
QByteArray swappedName;
QByteArray swapLink;
ssize_t swappingRead(int fd, void *buffer, size_t size)
{
    if (!swappedName.isEmpty()) {
        const QByteArray temporary = swappedName + ".swap";
        if (::symlink(swapLink.constData(), temporary.constData()) != 0
            || ::rename(temporary.constData(), swappedName.constData()) != 0) {
            ::_exit(7);
        }
        swappedName.clear();
    }
    return ::read(fd, buffer, size);
}
} // namespace

/*
 * A file swapped for a symbolic link to another file between the read and the write (as
 * another user of a shared folder could do) is not written, and neither is the link's target:
 * the run ends on the message. The file cycle runs in a child process, whose first read makes
 * the swap.
 */
void tst_SuiteshiftSaving::swappedForLinkIsNotWritten()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    const QString other = work.filePath(QStringLiteral("other.cpp"));
    TestFiles::write(fileName, oldSource(3));
    TestFiles::write(other, oldSource(2));
    const QByteArray path = native(fileName);
    const int status = migrateInChild(path, work.filePath(QStringLiteral("errors")), [&path]() {
        swappedName = path;
        swapLink = "other.cpp";
        lineReaderRead = swappingRead;
    });
    QVERIFY(status != -1);
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGABRT);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("errors"))),
        path + ": 3 changes made.\nUnable to write file '" + path
            + "': The name became a symbolic link after the file was read; nothing was written\n");
    QCOMPARE(TestFiles::read(other), oldSource(2));
    QVERIFY(QFileInfo(fileName).isSymLink());
    QCOMPARE(TestFiles::entries(work.path()),
        (QStringList { QStringLiteral("a.cpp"), QStringLiteral("errors"), QStringLiteral("other.cpp") }));
}

namespace
{
// Writes at a position move 1000 bytes at a time, and the one at 1000 fails with ENOSPC, as
// on a full copy-on-write file system: the overwrite fails after old bytes changed.
ssize_t failingLaterPwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (offset == 1000) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, std::min<size_t>(size, 1000), offset);
}
} // namespace

/*
 * An overwrite in place that fails after old bytes changed leaves the whole new text in the
 * temporary file beside the file, and the run ends on a message that names it. The file cycle
 * runs in a child process, whose writes at a position fail on demand.
 */
void tst_SuiteshiftSaving::keptCopyIsNamed()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    TestFiles::write(fileName, oldSource(300));
    QVERIFY(hardLink(fileName));
    const QStringList before = TestFiles::entries(work.path());
    const QByteArray path = native(fileName);
    const int status = migrateInChild(
        path, work.filePath(QStringLiteral("errors")), []() { safeWriteSystemCalls.pwrite = failingLaterPwrite; });
    QVERIFY(status != -1);
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), SIGABRT);
    QStringList added = TestFiles::entries(work.path());
    for (const QString &entry : before + QStringList { QStringLiteral("errors") }) {
        added.removeOne(entry);
    }
    QCOMPARE(added.size(), 1);
    QVERIFY2(added.first().startsWith(QStringLiteral(".a.cpp.")), qPrintable(added.first()));
    const QByteArray kept = native(work.filePath(added.first()));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("errors"))),
        path + ": 300 changes made.\nUnable to write file '" + path
            + "': No space left on device; its whole new text is kept in '" + kept + "'\n");
    QVERIFY(TestFiles::read(QString::fromLocal8Bit(kept)) == newSource(300));
}

QTEST_GUILESS_MAIN(tst_SuiteshiftSaving)
#include "tst_suiteshiftsaving.moc"
