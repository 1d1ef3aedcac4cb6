#include "safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "testfiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct stat statOf(const QString &fileName)
{
    struct stat status = {};
    ::stat(QFile::encodeName(fileName).constData(), &status);
    return status;
}

const QByteArray longText = QByteArray(20000, 'o') + '\n';
const QByteArray shortText = "short\n";

} // namespace

class tst_SafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void replacesContents();
    void createsFileWithDefaultMode();
    void keepsModeAndOwner();
    void followsSymlink();
    void hardLinkWrittenInPlace();
    void openFailures_data();
    void openFailures();
    void failedWriteKeepsOriginal();
    void failedInPlaceWriteIsReported();
    void nonRegularFileWrittenInPlace();
};

void tst_SafeWrite::replacesContents()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, longText);
    const SafeWriteResult result = safeWriteFile(fileName, shortText);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(TestFiles::entries(work.path()), QStringList{QStringLiteral("a.txt")});
}

void tst_SafeWrite::createsFileWithDefaultMode()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("new.txt"));
    const mode_t previousMask = ::umask(022);
    const SafeWriteResult result = safeWriteFile(fileName, shortText);
    ::umask(previousMask);
    QVERIFY(result.ok());
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(statOf(fileName).st_mode & 07777, mode_t(0644));
}

void tst_SafeWrite::keepsModeAndOwner()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, longText);
    const QByteArray nativeName = QFile::encodeName(fileName);
    if (::geteuid() == 0) {
        QCOMPARE(::chown(nativeName.constData(), 4321, 8765), 0);
    }
    QCOMPARE(::chmod(nativeName.constData(), 02751), 0);
    const struct stat before = statOf(fileName);

    QVERIFY(safeWriteFile(fileName, shortText).ok());
    const struct stat after = statOf(fileName);
    QCOMPARE(TestFiles::read(fileName), shortText);
    QVERIFY(after.st_ino != before.st_ino); // replaced, not rewritten
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void tst_SafeWrite::followsSymlink()
{
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("real")));
    const QString target = work.filePath(QStringLiteral("real/a.txt"));
    TestFiles::write(target, longText);
    const QString link = work.filePath(QStringLiteral("link.txt"));
    const QString linkToLink = work.filePath(QStringLiteral("link2.txt"));
    QVERIFY(QFile::link(QStringLiteral("real/a.txt"), link));
    QVERIFY(QFile::link(QStringLiteral("link.txt"), linkToLink));

    QVERIFY(safeWriteFile(linkToLink, shortText).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(QFileInfo(linkToLink).isSymLink());
    QCOMPARE(TestFiles::read(target), shortText);
    QCOMPARE(TestFiles::entries(work.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("a.txt")});

    // A dangling link gets its target created, as an ordinary open would do.
    const QString dangling = work.filePath(QStringLiteral("dangling.txt"));
    QVERIFY(QFile::link(QStringLiteral("real/b.txt"), dangling));
    QVERIFY(safeWriteFile(dangling, shortText).ok());
    QVERIFY(QFileInfo(dangling).isSymLink());
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("real/b.txt"))), shortText);
}

void tst_SafeWrite::hardLinkWrittenInPlace()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    const QString otherName = work.filePath(QStringLiteral("b.txt"));
    TestFiles::write(fileName, longText);
    QCOMPARE(::link(QFile::encodeName(fileName).constData(), QFile::encodeName(otherName).constData()), 0);

    QVERIFY(safeWriteFile(fileName, shortText).ok());
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(TestFiles::read(otherName), shortText);
    QCOMPARE(statOf(fileName).st_ino, statOf(otherName).st_ino);
}

void tst_SafeWrite::openFailures_data()
{
    QTest::addColumn<QString>("relativeName");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing directory") << QStringLiteral("gone/a.txt") << QStringLiteral("No such file or directory");
    QTest::newRow("directory") << QStringLiteral("folder") << QStringLiteral("Is a directory");
    QTest::newRow("file as directory") << QStringLiteral("plain/a.txt") << QStringLiteral("Not a directory");
}

void tst_SafeWrite::openFailures()
{
    QFETCH(QString, relativeName);
    QFETCH(QString, error);
    QTemporaryDir work;
    QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
    TestFiles::write(work.filePath(QStringLiteral("plain")), shortText);

    const SafeWriteResult result = safeWriteFile(work.filePath(relativeName), longText);
    QCOMPARE(result.status, SafeWriteResult::OpenFailed);
    QCOMPARE(result.errorString, error);
    QCOMPARE(TestFiles::entries(work.path()), (QStringList{QStringLiteral("folder"), QStringLiteral("plain")}));
    QCOMPARE(TestFiles::read(work.filePath(QStringLiteral("plain"))), shortText);
}

void tst_SafeWrite::failedWriteKeepsOriginal()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, shortText);
    SafeWriteResult result;
    {
        const TestFiles::FileSizeLimit limit(4096);
        result = safeWriteFile(fileName, longText);
    }
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, QStringLiteral("File too large"));
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(TestFiles::entries(work.path()), QStringList{QStringLiteral("a.txt")});
}

void tst_SafeWrite::failedInPlaceWriteIsReported()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, shortText);
    QCOMPARE(::link(QFile::encodeName(fileName).constData(),
                    QFile::encodeName(work.filePath(QStringLiteral("b.txt"))).constData()),
             0);
    SafeWriteResult result;
    {
        const TestFiles::FileSizeLimit limit(4096);
        result = safeWriteFile(fileName, longText);
    }
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, QStringLiteral("File too large"));
}

void tst_SafeWrite::nonRegularFileWrittenInPlace()
{
    const SafeWriteResult result = safeWriteFile(QStringLiteral("/dev/null"), longText);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists());
    QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
}

QTEST_GUILESS_MAIN(tst_SafeWrite)
#include "tst_safewrite.moc"
