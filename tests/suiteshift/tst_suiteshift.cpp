#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Run
{
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
    bool crashed = false;
};

// Runs the program in the given directory; with a file-size limit, through a shell that
// ignores SIGXFSZ so that a write past the limit fails instead of killing the program.
Run runTool(const QString &directory, const QStringList &arguments, int fileSizeLimitBlocks = 0)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    const QString program = QStringLiteral(SUITESHIFT_PATH);
    if (fileSizeLimitBlocks > 0) {
        const QString script = QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeLimitBlocks);
        process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, program} + arguments);
    } else {
        process.start(program, arguments);
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        qWarning("suiteshift did not finish");
    }
    Run run;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    return run;
}

bool fatalEnd(const Run &run)
{
    // qFatal aborts; a shell between reports that as status 128 + SIGABRT.
    return run.crashed || run.exitCode == 134;
}

const QByteArray usage = "Usage: " SUITESHIFT_PATH " [-diff] FILES\n"
                         "updates files from QtTestLib 2.x to QTestLib 4.1\n"
                         "\n"
                         "options:\n"
                         "    -diff   Don't write any changes, output differences instead.\n";

const QByteArray oldSource = "void f()\n{\n    VERIFY(ok);\n}\n";
const QByteArray newSource = "void f()\n{\n    QVERIFY(ok);\n}\n";

} // namespace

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
    void unchangedFileIsNotWritten();
    void failedWriteKeepsOriginal();
    void symlinkIsFollowed();
    void permissionsAndOwnerKept();
    void hardLinkedFileWrittenInPlace();
};

// One folder per case: input.cpp, the expected rewritten file, listing and summary.
void tst_Suiteshift::golden_data()
{
    QTest::addColumn<QString>("caseDirectory");
    const QDir golden(QStringLiteral(GOLDEN_DIR));
    const QStringList cases = golden.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
    QCOMPARE(TestFiles::entries(work.path()), QStringList{QStringLiteral("input.cpp")});
}

void tst_Suiteshift::usageText()
{
    QTemporaryDir work;
    const Run run = runTool(work.path(), {});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, usage);
}

void tst_Suiteshift::unknownOption_data()
{
    QTest::addColumn<QString>("option");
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
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), oldSource);
}

void tst_Suiteshift::diffAlone()
{
    QTemporaryDir work;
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
    const Run run = runTool(work.path(), {QStringLiteral("/proc/self/mem"), QStringLiteral("a.cpp")});
    QVERIFY(fatalEnd(run));
    QCOMPARE(run.err, QByteArray("Unable to read file '/proc/self/mem': Input/output error\n"));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("a.cpp"))), oldSource);
}

void tst_Suiteshift::unchangedFileIsNotWritten()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("done.cpp"));
    TestFiles::write(fileName, newSource);
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const Run run = runTool(work.path(), {QStringLiteral("done.cpp")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray("done.cpp: 0 changes made.\n"));
    QCOMPARE(QFileInfo(fileName).lastModified().toUTC(), past);
    QCOMPARE(TestFiles::read(fileName), newSource);
}

// Past the file-size limit a write fails: the run must say so and leave the original whole.
void tst_Suiteshift::failedWriteKeepsOriginal()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("big.cpp"));
    QByteArray original;
    while (original.size() < 8192) {
        original += oldSource;
    }
    TestFiles::write(fileName, original);
    TestFiles::write(work.filePath(QStringLiteral("after.cpp")), oldSource);

    const Run run = runTool(work.path(), {QStringLiteral("big.cpp"), QStringLiteral("after.cpp")}, 4);
    QVERIFY(fatalEnd(run));
    QVERIFY2(run.err.startsWith("big.cpp: "), run.err.constData());
    QVERIFY2(run.err.endsWith("Unable to write file 'big.cpp': File too large\n"), run.err.constData());
    QCOMPARE(TestFiles::read(fileName), original);
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("after.cpp"))), oldSource);
    QCOMPARE(TestFiles::entries(work.path()), (QStringList{QStringLiteral("after.cpp"), QStringLiteral("big.cpp")}));
}

void tst_Suiteshift::symlinkIsFollowed()
{
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("real")));
    const QString target = work.filePath(QStringLiteral("real/a.cpp"));
    const QString link = work.filePath(QStringLiteral("link.cpp"));
    TestFiles::write(target, oldSource);
    QVERIFY(QFile::link(QStringLiteral("real/a.cpp"), link));

    const Run run = runTool(work.path(), {QStringLiteral("link.cpp")});
    QCOMPARE(run.exitCode, 0);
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
    QCOMPARE(::chmod(nativeName.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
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
    QCOMPARE(TestFiles::read(otherName), newSource);
}

QTEST_GUILESS_MAIN(tst_Suiteshift)
#include "tst_suiteshift.moc"
