/*
 * Tests a command-line migration program from outside, mostly by running it in a fresh temporary
 * directory and checking its exit code, standard output, standard error and the files it leaves
 * behind. Helpers at the top start the program with redirected output, with raw bytes as arguments
 * or as another user, and hand back a Run with what was seen. Slots ending in _data fill a table,
 * and the slot of the same name then runs once for each row. The last tests call the line reader
 * and the in-memory migration directly, for buffer sizes and counts that are hard to reach through
 * the program. Two constants, oldSource and newSource, serve as the standard text before and after
 * migration.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "filemigration.h"
#include "linereader.h"
#include "rewriterules.h"
#include "testfiles.h"
#include "suiteshift/toolrun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using ToolRun::fatalEnd;
using ToolRun::Run;
using ToolRun::runTool;

// The same with standard output going to a file.
Run runToolInto(const QString &outputFile, const QString &directory, const QStringList &arguments)
{
    // The directory and the redirection must be set before start(), as they only take effect for a
    // process started afterwards. Closing the write channel gives the program end of file on its
    // standard input, so it could not wait there for ever. Since the output goes to the file, only
    // the exit state and standard error of the returned Run are of interest.
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setStandardOutputFile(outputFile);
    process.start(QStringLiteral(SUITESHIFT_PATH), arguments);
    process.closeWriteChannel();
    return ToolRun::finish(process);
}

// The same with arguments that are bytes, not text: a shell makes them from printf escapes,
// as the toolkit would encode a text argument.
Run runToolWithBytes(const QString &directory, const QList<QByteArray> &arguments)
{
    // The program's path arrives as $0, and exec replaces the shell with the program, so the exit
    // status or signal seen by finish() is the program's own and not the shell's.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QByteArray &argument : arguments) {
        // The double quotes around the substitution keep spaces and wildcard characters in one
        // argument. A command substitution drops line ends at its end, so an argument given here
        // must not end in one, nor hold a NUL.
        script += QStringLiteral(" \"$(printf '");
        for (const char byte : argument) {
            // Each byte becomes a three-digit octal escape: '-' is 45, written \055, and 0xe9 is
            // 233, written \351. Without the cast, 0xe9 would be negative where char is signed,
            // and the escape would be wrong.
            script += QLatin1Char('\\') + QString::number(static_cast<unsigned char>(byte), 8).rightJustified(3, QLatin1Char('0'));
        }
        script += QStringLiteral("')\"");
    }
    QProcess process;
    process.setWorkingDirectory(directory);
    // After -c and the script, the shell takes the next operand as $0, so the path needs no
    // quoting inside the script.
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(SUITESHIFT_PATH)});
    process.closeWriteChannel();
    return ToolRun::finish(process);
}

// Runs the program as an unprivileged user when the test runs as root, where permission
// bits do not bite.
Run runToolUnprivileged(const QString &directory, const QStringList &arguments)
{
    ToolRun::Options options;
    // Only root can switch to another user. When the test runs as an ordinary user, the permission
    // bits already apply and the program runs as that user.
    options.asUnprivilegedUser = ::geteuid() == 0;
    return runTool(directory, arguments, options);
}

// Files whose names are bytes that need not be valid in any encoding.
void writeRawFile(const QByteArray &path, const QByteArray &contents)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed check returns from this helper only. The test is marked as failed, but its caller
    // goes on with the next statement.
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, contents.constData(), size_t(contents.size())), ssize_t(contents.size()));
    QCOMPARE(::close(fd), 0);
}

QByteArray readRawFile(const QByteArray &path)
{
    QByteArray contents;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) {
        // A marker instead of an empty array, so that a missing file cannot compare equal to an
        // empty one.
        return "<unreadable>";
    }
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof(buffer))) > 0) {
        contents.append(buffer, int(count));
    }
    ::close(fd);
    return contents;
}

// Many unchanged lines, in all of the given size or a little more.
QByteArray unchangedLines(int size, const char *lineEnd = "\n")
{
    QByteArray lines;
    // The index makes the lines differ from each other, so lost, doubled or swapped lines would
    // show in a comparison. The size is checked before each line is added, so the result exceeds
    // it by less than one line.
    for (int index = 0; lines.size() < size; ++index) {
        lines += "    int value" + QByteArray::number(index) + " = compute(index);" + lineEnd;
    }
    return lines;
}

// Compared byte for byte, so any change to the program's help text has to be made here too.
// SUITESHIFT_PATH must be a string literal, as the compiler joins it to its neighbours.
const QByteArray usage = "Usage: " SUITESHIFT_PATH " [-diff] FILES\n"
                         "updates files from QtTestLib 2.x to QTestLib 4.1\n"
                         "\n"
                         "options:\n"
                         "    -diff   Don't write any changes, output differences instead.\n";

// Exactly one of the four lines changes, the third. This is why the tests expect "3c3" in a
// listing and "1 change made" in a summary; adding a line or a macro here would alter those
// expectations throughout.
const QByteArray oldSource = "void f()\n{\n    VERIFY(ok);\n}\n";
const QByteArray newSource = "void f()\n{\n    QVERIFY(ok);\n}\n";

} // namespace

// Each test makes its own QTemporaryDir, so the tests share no files and do not depend on their
// order. The names ending in _data must match their tests exactly, or the test runs without its
// rows.
class tst_Suiteshift : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void usageText();
    void unknownOption_data();
    void unknownOption();
    void diffAlone();
    void laterDiffIsFileName();
    void linesNumberedPerFile();
    void fatalOpenStopsTheRun_data();
    void fatalOpenStopsTheRun();
    void listingSurvivesFatalEnd();
    void readErrorWritesNothing();
    void unchangedFileIsNotWritten_data();
    void unchangedFileIsNotWritten();
    void failedWriteKeepsOriginal();
    void symlinkIsFollowed();
    void permissionsAndOwnerKept();
    void hardLinkedFileWrittenInPlace();
    void refusedWriteStillCounts();
    void exactNameBytes_data();
    void exactNameBytes();
    void listingToFullOutput_data();
    void listingToFullOutput();
    void streamedLikeInMemory_data();
    void streamedLikeInMemory();
    void longLineInLocalEncoding();
    void lineReader_data();
    void lineReader();
    void wideCounters_data();
    void wideCounters();
};

// One folder per case: input.cpp, the expected rewritten file, listing and summary.
void tst_Suiteshift::golden_data()
{
    QTest::addColumn<QString>("caseDirectory");
    const QDir golden(QStringLiteral(GOLDEN_DIR));
    const QStringList cases = golden.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A wrong GOLDEN_DIR gives an empty list, not an error. This check turns that into a failure,
    // where otherwise no case would be compared.
    QVERIFY(!cases.isEmpty());
    for (const QString &name : cases) {
        QTest::newRow(qPrintable(name)) << golden.filePath(name);
    }
}

void tst_Suiteshift::golden()
{
    QFETCH(QString, caseDirectory);
    const QDir expected(caseDirectory);
    const QByteArray input = TestFiles::read(expected.filePath(QStringLiteral("input.cpp")));

    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString fileName = work.filePath(QStringLiteral("input.cpp"));
    TestFiles::write(fileName, input);

    // The listing is tested first because it must leave the input as it was, and the rewrite below
    // needs that same input. The two modes use opposite channels: with -diff only standard output
    // is filled, without it only standard error.
    const Run diff = runTool(work.path(), {QStringLiteral("-diff"), QStringLiteral("input.cpp")});
    QCOMPARE(diff.exitCode, 0);
    QCOMPARE(diff.err, QByteArray());
    QCOMPARE(diff.out, TestFiles::read(expected.filePath(QStringLiteral("expected.diff"))));
    QCOMPARE(TestFiles::read(fileName), input);

    const Run rewrite = runTool(work.path(), {QStringLiteral("input.cpp")});
    QCOMPARE(rewrite.exitCode, 0);
    QCOMPARE(rewrite.out, QByteArray());
    QCOMPARE(rewrite.err, TestFiles::read(expected.filePath(QStringLiteral("expected.summary"))));
    QCOMPARE(TestFiles::read(fileName), TestFiles::read(expected.filePath(QStringLiteral("expected.cpp"))));

    // A second run over the migrated file finds nothing more to do.
    const Run again = runTool(work.path(), {QStringLiteral("input.cpp")});
    QCOMPARE(again.err, QByteArray("input.cpp: 0 changes made.\n"));
    // The folder holds the one file it started with, so three runs have left no temporary file
    // beside it.
    QCOMPARE(TestFiles::entries(work.path()), QStringList{QStringLiteral("input.cpp")});
}

void tst_Suiteshift::usageText()
{
    QTemporaryDir work;
    // No arguments at all count as wrong use: the help goes to standard error with exit code 2,
    // and standard output stays empty for whoever reads a listing from it.
    const Run run = runTool(work.path(), {});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, usage);
}

void tst_Suiteshift::unknownOption_data()
{
    QTest::addColumn<QString>("option");
    // Near misses of the one valid option. They show that it is compared as a whole and with its
    // case: "-diffx" is not accepted for its beginning, and a lone "-" is an option too, not a
    // name for standard input.
    for (const char *option : {"-", "--diff", "-DIFF", "-diffx", "-x"}) {
        QTest::newRow(option) << QString::fromLatin1(option);
    }
}

void tst_Suiteshift::unknownOption()
{
    QFETCH(QString, option);
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    const Run run = runTool(work.path(), {option, QStringLiteral("a.cpp")});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, "Unknown option: " + option.toLatin1() + "\n\n" + usage);
    // The valid file after the bad option must stay as it was, so the option is rejected before
    // work on the files begins.
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), oldSource);
}

void tst_Suiteshift::diffAlone()
{
    QTemporaryDir work;
    // An empty file list after -diff is a run with nothing to do and succeeds in silence, whereas
    // a call with no arguments ends with code 2.
    const Run run = runTool(work.path(), {QStringLiteral("-diff")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.crashed);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
}

void tst_Suiteshift::laterDiffIsFileName()
{
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    // Only the first argument is looked at as an option. The later -diff does not turn on listing
    // mode for the file before it either: a.cpp is rewritten, and standard output stays empty.
    const Run run = runTool(work.path(), {QStringLiteral("a.cpp"), QStringLiteral("-diff")});
    QVERIFY(fatalEnd(run));
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray("a.cpp: 1 change made.\n"
                                 "Unable to open file '-diff' for reading: No such file or directory\n"));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), newSource);

    // With a file of that name it is simply the second file.
    TestFiles::write(work.filePath(QStringLiteral("-diff")), oldSource);
    const Run second = runTool(work.path(), {QStringLiteral("a.cpp"), QStringLiteral("-diff")});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.err, QByteArray("a.cpp: 0 changes made.\n-diff: 1 change made.\n"));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("-diff"))), newSource);
}

void tst_Suiteshift::linesNumberedPerFile()
{
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    TestFiles::write(work.filePath(QStringLiteral("b.cpp")), "x\n" + oldSource);
    const Run run = runTool(work.path(), {QStringLiteral("-diff"), QStringLiteral("a.cpp"), QStringLiteral("b.cpp")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("diff a.cpp\n3c3\n<    VERIFY(ok);\n---\n>    QVERIFY(ok);\n"
                                 "diff b.cpp\n4c4\n<    VERIFY(ok);\n---\n>    QVERIFY(ok);\n"));
}

// A file that cannot be opened ends the run: the files before it are complete, the ones
// after it untouched.
void tst_Suiteshift::fatalOpenStopsTheRun_data()
{
    QTest::addColumn<QString>("badName");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("missing file") << QStringLiteral("missing.cpp")
                                  << QByteArray("Unable to open file 'missing.cpp' for reading: No such file or directory\n");
    QTest::newRow("missing directory")
        << QStringLiteral("gone/b.cpp")
        << QByteArray("Unable to open file 'gone/b.cpp' for reading: No such file or directory\n");
    // Only the start of this message is fixed. The reason after the colon is left open, and the
    // test checks the rest of the output by its shape.
    QTest::newRow("directory") << QStringLiteral("folder")
                               << QByteArray("Unable to open file 'folder' for reading: ");
}

void tst_Suiteshift::fatalOpenStopsTheRun()
{
    QFETCH(QString, badName);
    QFETCH(QByteArray, message);
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    TestFiles::write(work.filePath(QStringLiteral("c.cpp")), oldSource);

    const Run run = runTool(work.path(), {QStringLiteral("a.cpp"), badName, QStringLiteral("c.cpp")});
    QVERIFY(fatalEnd(run));
    // As the reason may be open, the three checks together pin the output down: the known
    // beginning, a final line end, and two lines in all, so nothing is printed about c.cpp.
    QVERIFY2(run.err.startsWith("a.cpp: 1 change made.\n" + message), run.err.constData());
    QVERIFY(run.err.endsWith('\n'));
    QCOMPARE(run.err.count('\n'), 2);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), newSource);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("c.cpp"))), oldSource);
}

// With standard output a pipe, the listing of the files before a fatal end must not be lost
// in a buffer.
void tst_Suiteshift::listingSurvivesFatalEnd()
{
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    const Run run = runTool(work.path(), {QStringLiteral("-diff"), QStringLiteral("a.cpp"), QStringLiteral("missing.cpp")});
    QVERIFY(fatalEnd(run));
    // The listing has no "diff missing.cpp" header, so a header must not be printed before its
    // file has been opened.
    QCOMPARE(run.out, QByteArray("diff a.cpp\n3c3\n<    VERIFY(ok);\n---\n>    QVERIFY(ok);\n"));
    QCOMPARE(run.err, QByteArray("Unable to open file 'missing.cpp' for reading: No such file or directory\n"));
}

// Reading /proc/self/mem from its start opens fine and then fails with EIO.
void tst_Suiteshift::readErrorWritesNothing()
{
    if (!QFileInfo::exists(QStringLiteral("/proc/self/mem"))) {
        QSKIP("needs /proc/self/mem to produce a read error");
    }
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), oldSource);
    // "self" stands for the process that opens the path, so the program reads its own memory,
    // where nothing is mapped at address zero.
    const Run run = runTool(work.path(), {QStringLiteral("/proc/self/mem"), QStringLiteral("a.cpp")});
    QVERIFY(fatalEnd(run));
    // The message stands alone: a file that could not be read to its end gets no summary line with
    // a count.
    QCOMPARE(run.err, QByteArray("Unable to read file '/proc/self/mem': Input/output error\n"));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), oldSource);
}

// Neither the file nor its folder may change: no temporary file is made, not even for a
// file larger than the part of it that is held in memory.
void tst_Suiteshift::unchangedFileIsNotWritten_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("small") << newSource;
    // About 3 MiB of lines that no rule touches, ending in text that is already migrated, so the
    // program has to read to the very end to find that there is nothing to write.
    QTest::newRow("larger than held") << unchangedLines(3 << 20) + newSource;
}

void tst_Suiteshift::unchangedFileIsNotWritten()
{
    QFETCH(QByteArray, contents);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("done.cpp"));
    TestFiles::write(fileName, contents);
    // Three days back, so that any write during the run would give a clearly different time.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        // The inner block closes the file before the folder's time is set and the program runs.
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const qint64 pastMilliseconds = past.toMSecsSinceEpoch();
    // The folder's time is set last, since creating the file has just changed it. Access time is
    // left alone by UTIME_OMIT. Milliseconds are split into seconds and nanoseconds: 1500 ms
    // become 1 s and 500 * 1000000 = 500000000 ns.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {pastMilliseconds / 1000, pastMilliseconds % 1000 * 1000000}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(work.path()).constData(), times, 0), 0);

    const Run run = runTool(work.path(), {QStringLiteral("done.cpp")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray("done.cpp: 0 changes made.\n"));
    QCOMPARE(QFileInfo(fileName).lastModified().toUTC(), past);
    // Making or renaming a file in the folder would update this time, so it also reveals a
    // temporary file that was removed again.
    QCOMPARE(QFileInfo(work.path()).lastModified().toUTC(), past);
    QCOMPARE(TestFiles::read(fileName), contents);
}

// Past the file-size limit a write fails: the run must say so and leave the original whole.
void tst_Suiteshift::failedWriteKeepsOriginal()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("big.cpp"));
    QByteArray original;
    // The text has to outgrow the limit passed to the run below. One copy is 29 bytes, so the loop
    // stops after 283 copies at 8207 bytes; each migrated copy is a byte longer, 8490 in all.
    while (original.size() < 8192) {
        original += oldSource;
    }
    TestFiles::write(fileName, original);
    TestFiles::write(work.filePath(QStringLiteral("after.cpp")), oldSource);

    const Run run = runTool(work.path(), {QStringLiteral("big.cpp"), QStringLiteral("after.cpp")}, 4);
    QVERIFY(fatalEnd(run));
    // The summary line still comes first, before the write error.
    QVERIFY2(run.err.startsWith("big.cpp: "), run.err.constData());
    QVERIFY2(run.err.endsWith("Unable to write file 'big.cpp': File too large\n"), run.err.constData());
    QCOMPARE(TestFiles::read(fileName), original);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("after.cpp"))), oldSource);
    // The partly written output must be gone too, not only the original kept.
    QCOMPARE(TestFiles::entries(work.path()), (QStringList{QStringLiteral("after.cpp"), QStringLiteral("big.cpp")}));
}

void tst_Suiteshift::symlinkIsFollowed()
{
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("real")));
    const QString target = work.filePath(QStringLiteral("real/a.cpp"));
    const QString link = work.filePath(QStringLiteral("link.cpp"));
    TestFiles::write(target, oldSource);
    // The link's target is relative and is resolved from the folder of the link, not from the
    // current directory.
    QVERIFY(QFile::link(QStringLiteral("real/a.cpp"), link));

    const Run run = runTool(work.path(), {QStringLiteral("link.cpp")});
    QCOMPARE(run.exitCode, 0);
    // Renaming new contents over the link's own name would turn it into a regular file and leave
    // the target old. Both the link and the target are checked for this reason.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(TestFiles::read(target), newSource);
    QCOMPARE(TestFiles::entries(work.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("a.cpp")});
}

void tst_Suiteshift::permissionsAndOwnerKept()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    TestFiles::write(fileName, oldSource);
    const QByteArray nativeName = QFile::encodeName(fileName);
    // 0640 differs from the common default of 0644, so a newly created file that did not take over
    // the mode would be noticed.
    QCOMPARE(::chmod(nativeName.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // Giving a file to another user needs root. Otherwise the file keeps the owner it was created
    // with, and the comparison below is made against that.
    if (root) {
        QCOMPARE(::chown(nativeName.constData(), 4321, 8765), 0);
    }
    struct stat before;
    QCOMPARE(::stat(nativeName.constData(), &before), 0);

    const Run run = runTool(work.path(), {QStringLiteral("a.cpp")});
    QCOMPARE(run.exitCode, 0);
    struct stat after;
    QCOMPARE(::stat(nativeName.constData(), &after), 0);
    QCOMPARE(TestFiles::read(fileName), newSource);
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void tst_Suiteshift::hardLinkedFileWrittenInPlace()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    const QString otherName = work.filePath(QStringLiteral("b.cpp"));
    TestFiles::write(fileName, oldSource);
    QCOMPARE(::link(QFile::encodeName(fileName).constData(), QFile::encodeName(otherName).constData()), 0);

    const Run run = runTool(work.path(), {QStringLiteral("a.cpp")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(TestFiles::read(fileName), newSource);
    // Both names lead to the same file, so the second shows the new text only if that file itself
    // was written. A new file renamed to a.cpp would leave b.cpp with the old text.
    QCOMPARE(TestFiles::read(otherName), newSource);
}

// A file that may not be written is refused only after it has been read: its summary line
// still counts every change, also those after the first.
void tst_Suiteshift::refusedWriteStillCounts()
{
    QTemporaryDir work;
    // One change at the start and two after some 2 MiB of unchanged lines. A program that gave up
    // at the first change would report 1 instead of 3.
    const QByteArray original = "VERIFY(a);\nx\n" + unchangedLines(2 << 20) + "VERIFY(b);\nCOMPARE(c, d);\n";
    const QString fileName = work.filePath(QStringLiteral("a.cpp"));
    TestFiles::write(fileName, original);
    TestFiles::write(work.filePath(QStringLiteral("b.cpp")), oldSource);
    const QByteArray nativeDirectory = QFile::encodeName(work.path());
    // The file refuses writing in place and the folder refuses a new file beside it, so neither
    // way of saving is open. Mode 0555 also lets a different user enter the folder, which
    // QTemporaryDir creates for its owner only.
    QCOMPARE(::chmod(QFile::encodeName(fileName).constData(), 0444), 0);
    QCOMPARE(::chmod(nativeDirectory.constData(), 0555), 0);

    const Run run = runToolUnprivileged(work.path(), {QStringLiteral("a.cpp"), QStringLiteral("b.cpp")});
    // Restored before any check, because a failing check returns at once and QTemporaryDir could
    // not delete files from a read-only folder.
    QCOMPARE(::chmod(nativeDirectory.constData(), 0755), 0);
    QVERIFY(fatalEnd(run));
    QCOMPARE(run.err, QByteArray("a.cpp: 3 changes made.\n"
                                 "Unable to open file 'a.cpp' for writing: Permission denied\n"));
    QCOMPARE(TestFiles::read(fileName), original);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("b.cpp"))), oldSource);
}

// A name is used as the bytes it was given as, whatever the encoding. The decoy is the file
// that the name would reach through a decoding and encoding in the wrong encoding.
void tst_Suiteshift::exactNameBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("decoy");
    // 0xe9 alone is not valid UTF-8, and decoding replaces it with U+FFFD, which is encoded as ef
    // bf bd. In the third row the mistake is the other way round: c3 a9 taken as Latin-1 is two
    // characters, encoded as c3 83 c2 a9.
    QTest::newRow("Latin-1 byte") << QByteArray("lat\xe9.cpp") << QByteArray("lat\xef\xbf\xbd.cpp");
    QTest::newRow("bytes never in UTF-8") << QByteArray("\xff\xfe.cpp") << QByteArray("\xef\xbf\xbd\xef\xbf\xbd.cpp");
    QTest::newRow("UTF-8") << QByteArray("lat\xc3\xa9.cpp") << QByteArray("lat\xc3\x83\xc2\xa9.cpp");
}

void tst_Suiteshift::exactNameBytes()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, decoy);
    // Declared before the guard below and so destroyed after it: the guard removes the two files
    // first, then the directory is empty enough to be deleted.
    QTemporaryDir work;
    const QByteArray directory = QFile::encodeName(work.path()) + '/';
    // QTemporaryDir cannot remove names that are not valid in its encoding.
    const auto removeFiles = qScopeGuard([&] {
        ::unlink((directory + name).constData());
        ::unlink((directory + decoy).constData());
    });
    writeRawFile(directory + name, oldSource);
    writeRawFile(directory + decoy, oldSource);

    // The second name lies in a folder that does not exist, which brings the raw bytes into an
    // error message as well as into the listing header.
    const Run diff = runToolWithBytes(work.path(), {"-diff", name, "gone/" + name});
    QVERIFY(fatalEnd(diff));
    QCOMPARE(diff.out, "diff " + name + "\n3c3\n<    VERIFY(ok);\n---\n>    QVERIFY(ok);\n");
    QCOMPARE(diff.err, "Unable to open file 'gone/" + name + "' for reading: No such file or directory\n");

    const Run rewrite = runToolWithBytes(work.path(), {name});
    QCOMPARE(rewrite.exitCode, 0);
    QCOMPARE(rewrite.err, name + ": 1 change made.\n");
    QCOMPARE(readRawFile(directory + name), newSource);
    // An unchanged decoy proves that the program opened and wrote the name it was given, not a
    // converted one.
    QCOMPARE(readRawFile(directory + decoy), oldSource);
}

// A listing that cannot be written ends the run before the next file is opened, whether the
// failure shows in a write or only in the flush after the file.
void tst_Suiteshift::listingToFullOutput_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("changed line") << oldSource;
    // A file without changes still gets its "diff" header, so even this row and the empty file
    // have something to write that can fail.
    QTest::newRow("header alone") << newSource;
    QTest::newRow("empty file") << QByteArray();
    // 20000 copies of 29 bytes are 580000 bytes of input with a change in each copy, so writing
    // starts to fail long before the file is finished.
    QTest::newRow("larger than the output buffer") << oldSource.repeated(20000);
}

void tst_Suiteshift::listingToFullOutput()
{
    QFETCH(QByteArray, contents);
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) {
        QSKIP("needs /dev/full");
    }
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), contents);
    // /dev/full can be opened, but each write to it fails for lack of space. The missing file
    // comes last as a tripwire: had the program gone on to it, its message would appear in
    // standard error.
    const Run run = runToolInto(QStringLiteral("/dev/full"), work.path(),
                                {QStringLiteral("-diff"), QStringLiteral("a.cpp"), QStringLiteral("missing.cpp")});
    QVERIFY(fatalEnd(run));
    QCOMPARE(run.err, QByteArray("Unable to write to standard output: No space left on device\n"));
}

// The program reads a file a line at a time, holds what comes before the first change and,
// past a limit, reads it again; whatever the shape, it must give what the rules give on the
// whole text in memory.
void tst_Suiteshift::streamedLikeInMemory_data()
{
    QTest::addColumn<QByteArray>("input");
    // About 3 MiB, more than the program holds in memory, so where the change stands in relation
    // to this block decides which path through the program is taken.
    const QByteArray big = unchangedLines(3 << 20);
    QTest::newRow("change first") << "VERIFY(a);\n" + big + "COMPARE(b, c);\n";
    QTest::newRow("change past what is held") << big + "VERIFY(a);\n" + big;
    QTest::newRow("CRLF read again") << unchangedLines(3 << 20, "\r\n") + "VERIFY(a);\r\nx\r\n";
    QTest::newRow("lines longer than the buffer")
        << QByteArray(600000, 'x') + "\r\nVERIFY(a);\n" + QByteArray(700000, ' ') + "\n" + big + "SKIP(b);\n";
    // The last line has no line end and starts with two lone carriage returns, none of which may
    // be added, dropped or taken for a line end.
    QTest::newRow("changed last line without line end") << big + "VERIFY(a);\n\r\rCOMPARE(b, c);";
    QTest::newRow("only CRLF line ends changed") << "x\r\n" + big + "y\r\n";
}

void tst_Suiteshift::streamedLikeInMemory()
{
    QFETCH(QByteArray, input);
    const RewriteRules rules;
    QByteArray expectedContents;
    QByteArray expectedListing;
    // The expected result comes from the same rules, applied in this process to the whole text.
    // The test therefore shows that streaming makes no difference; whether the rules themselves
    // are right is for the golden cases.
    const qint64 changes = migrateText(input, rules, &expectedContents, &expectedListing);

    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("input.cpp"));
    TestFiles::write(fileName, input);
    const Run diff = runTool(work.path(), {QStringLiteral("-diff"), QStringLiteral("input.cpp")});
    QCOMPARE(diff.exitCode, 0);
    QVERIFY(diff.out == "diff input.cpp\n" + expectedListing);

    const Run rewrite = runTool(work.path(), {QStringLiteral("input.cpp")});
    QCOMPARE(rewrite.exitCode, 0);
    QCOMPARE(rewrite.err, summaryLine("input.cpp", changes) + '\n');
    // Without changes the file must keep its own bytes, CRLF line ends included, so it is compared
    // with the input and not with the migrated text.
    QVERIFY(TestFiles::read(fileName) == (changes > 0 ? expectedContents : input));
    QCOMPARE(TestFiles::entries(work.path()), QStringList{QStringLiteral("input.cpp")});
}

// The listing converts long lines in pieces; together they must be the whole line converted.
void tst_Suiteshift::longLineInLocalEncoding()
{
    QByteArray oldLine;
    // Bytes 0xa0 to 0xff, 96 values over and over, up to 2621440 bytes: index 95 gives 0xff and
    // index 96 is back at 0xa0. None is ASCII, so each one depends on the conversion, wherever the
    // line is cut.
    for (int index = 0; oldLine.size() < (5 << 20) / 2; ++index) {
        oldLine += char(0xa0 + index % 0x60);
    }
    oldLine += " VERIFY(ok);\n";
    QTemporaryDir work;
    TestFiles::write(work.filePath(QStringLiteral("a.cpp")), "x\n" + oldLine);
    const Run run = runTool(work.path(), {QStringLiteral("-diff"), QStringLiteral("a.cpp")});
    QCOMPARE(run.exitCode, 0);
    const QByteArray newLine = QByteArray(oldLine).replace(" VERIFY", " QVERIFY");
    // The file's bytes are taken as Latin-1 and listed in the local encoding; under UTF-8, 0xe9
    // comes out as c3 a9. Both lines bring their own line end, so none is written before "---" or
    // at the end.
    QVERIFY(run.out == "diff a.cpp\n2c2\n<" + QString::fromLatin1(oldLine).toLocal8Bit() + "---\n>"
                           + QString::fromLatin1(newLine).toLocal8Bit());
}

// Lines split from a file through buffers of every small size are the lines of the text,
// each "\r\n" read as "\n"; and reading again from the start gives them again.
void tst_Suiteshift::lineReader_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    QTest::newRow("one line end") << QByteArray("\n") << QList<QByteArray>{"\n"};
    QTest::newRow("lines") << QByteArray("ab\ncdefgh\n\nij\n") << QList<QByteArray>{"ab\n", "cdefgh\n", "\n", "ij\n"};
    QTest::newRow("no final line end") << QByteArray("ab\ncdefghijk") << QList<QByteArray>{"ab\n", "cdefghijk"};
    QTest::newRow("CRLF") << QByteArray("ab\r\n\r\ncdefghijkl\r\n") << QList<QByteArray>{"ab\n", "\n", "cdefghijkl\n"};
    // Only the carriage return directly before a line feed is dropped: "b\r\r\n" keeps its first
    // one and becomes "b\r\n".
    QTest::newRow("lone CR kept") << QByteArray("a\rb\r\r\nc\r") << QList<QByteArray>{"a\rb\r\n", "c\r"};
    // The lengths are given because a NUL would otherwise end the literal early.
    QTest::newRow("NUL kept") << QByteArray("a\0b\n\0", 5) << QList<QByteArray>{QByteArray("a\0b\n", 4), QByteArray(1, '\0')};
}

void tst_Suiteshift::lineReader()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, lines);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("lines"));
    TestFiles::write(fileName, input);
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY);
    QVERIFY(fd >= 0);

    const auto readAll = [&](LineReader &reader) {
        QList<QByteArray> read;
        std::string_view line;
        while (reader.next(line) == LineReader::Line) {
            // The line is only a view that owns no bytes, so it is copied before the reader moves
            // on.
            read.append(QByteArray(line.data(), qsizetype(line.size())));
        }
        return read;
    };
    // With a buffer of 1 each "\r\n" falls across two reads and nearly every line is longer than
    // the buffer; 64 holds any of the inputs whole.
    for (const std::size_t bufferSize : {1, 2, 3, 5, 64}) {
        // The rounds share one descriptor, which the round before has left at the end of the file.
        QVERIFY(::lseek(fd, 0, SEEK_SET) == 0);
        LineReader reader(fd, bufferSize);
        QCOMPARE(readAll(reader), lines);
        // The offset counts bytes of the file, not of the lines returned. In the CRLF row it is
        // 18, though the three lines add up to 15.
        QCOMPARE(reader.offset(), qint64(input.size()));
        QVERIFY(reader.rewind());
        QCOMPARE(readAll(reader), lines);
    }
    ::close(fd);
    LineReader inMemory(input.constData(), std::size_t(input.size()));
    QCOMPARE(readAll(inMemory), lines);
}

// Line numbers and change counts past 2^31 and 2^32, through the counting that the program
// uses, going on from given counts as if that many lines had come before.
void tst_Suiteshift::wideCounters_data()
{
    QTest::addColumn<qint64>("linesBefore");
    QTest::addColumn<qint64>("changesBefore");
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QByteArray>("summary");
    const QByteArray block = "\n<    VERIFY(ok);\n---\n>    QVERIFY(ok);\n";
    // The changed line is the second of the text, so its number is 2147483646 + 2 = 2147483648,
    // the first value that a signed 32-bit integer cannot hold. The change count goes from
    // 2147483647 to the same value.
    QTest::newRow("past 2^31") << qint64(2147483646) << qint64(2147483647)
                               << "2147483648c2147483648" + block << QByteArray("a.cpp: 2147483648 changes made.");
    // Here the line number is 4294967295 + 2 = 4294967297 and the count 4294967296 + 1, the same.
    // Cut to 32 bits, both would read 1.
    QTest::newRow("past 2^32") << qint64(4294967295) << qint64(4294967296)
                               << "4294967297c4294967297" + block << QByteArray("a.cpp: 4294967297 changes made.");
}

void tst_Suiteshift::wideCounters()
{
    QFETCH(qint64, linesBefore);
    QFETCH(qint64, changesBefore);
    QFETCH(QByteArray, listing);
    QFETCH(QByteArray, summary);
    const RewriteRules rules;
    LineCounts counts;
    counts.lineNumber = linesBefore;
    counts.changedLines = changesBefore;
    QByteArray newContents;
    QByteArray newListing;
    // The counts go in as starting values and come out updated, and the return value is the
    // running total, not the one change in this text. All three lines add to the line number,
    // hence the + 3 below.
    QCOMPARE(migrateText("x\n    VERIFY(ok);\n}\n", rules, &newContents, &newListing, counts), changesBefore + 1);
    QCOMPARE(newListing, listing);
    QCOMPARE(counts.lineNumber, linesBefore + 3);
    QCOMPARE(counts.changedLines, changesBefore + 1);
    QCOMPARE(summaryLine("a.cpp", counts.changedLines), summary);
}

// These tests need no windows, so the main function sets up no GUI. The moc file is included here
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Suiteshift)
#include "tst_suiteshift.moc"
