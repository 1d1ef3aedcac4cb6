#include "safewrite.h"
#include "safewrite_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "safewrite/savefixtures.h"
#include "testfiles.h"

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using SaveFixtures::native;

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

// Numbered lines: a piece written at the wrong place shows as a wrong line.
QByteArray numberedLines(qsizetype size)
{
    QByteArray text;
    for (int line = 0; text.size() < size; ++line) {
        text += QByteArray::number(line) + '\n';
    }
    return text.left(size);
}

// An ID that stands for the unprivileged user or group, whichever the machine calls "nobody".
constexpr int unprivileged = -2;
constexpr int unchanged = -1;

uid_t userId(int id)
{
    return id == unprivileged ? SaveFixtures::unprivilegedUser() : uid_t(id);
}

gid_t groupId(int id)
{
    return id == unprivileged ? SaveFixtures::unprivilegedGroup() : gid_t(id);
}

/*
 * A file to save, as a test row describes it. The file is "folder/NAME" in the test's
 * directory; the folder may be a small tmpfs, and the file may have a second hard link or be
 * a bind mount of another file.
 */
struct Setup
{
    QString name = QStringLiteral("a.txt");
    bool exists = true;
    qsizetype oldSize = 8192;
    int owner = unchanged;
    int group = unchanged;
    int mode = 0644;
    QByteArray attribute; // "acl" for an access ACL, else the name of a user attribute
    int links = 1;
    bool bind = false;
    int folderMode = 0777;
    int folderGroup = unchanged;
    QByteArray tmpfs; // mount options of a tmpfs made for the folder
    bool asUser = false;
    bool byRoot = false;
    int memberOf = unchanged;
    QStringList faults;
    qint64 sizeLimit = 0;

    Setup &named(const QString &value)
    {
        name = value;
        return *this;
    }
    Setup &missing()
    {
        exists = false;
        return *this;
    }
    Setup &sized(qsizetype value)
    {
        oldSize = value;
        return *this;
    }
    Setup &ownedBy(int user, int groupValue)
    {
        owner = user;
        group = groupValue;
        return *this;
    }
    Setup &withMode(int value)
    {
        mode = value;
        return *this;
    }
    Setup &withAttribute(const QByteArray &value)
    {
        attribute = value;
        return *this;
    }
    Setup &hardLinked()
    {
        links = 2;
        return *this;
    }
    Setup &boundOver()
    {
        bind = true;
        return *this;
    }
    Setup &inFolder(int modeValue, int groupValue = unchanged)
    {
        folderMode = modeValue;
        folderGroup = groupValue;
        return *this;
    }
    Setup &onTmpfs(const QByteArray &options)
    {
        tmpfs = options;
        return *this;
    }
    Setup &savedByUser(int supplementaryGroup = unchanged)
    {
        asUser = true;
        memberOf = supplementaryGroup;
        return *this;
    }
    Setup &savedByRoot()
    {
        byRoot = true;
        return *this;
    }
    Setup &withFault(const QString &fault)
    {
        faults << fault;
        return *this;
    }
    Setup &underSizeLimit(qint64 bytes)
    {
        sizeLimit = bytes;
        return *this;
    }

    bool needsRoot() const
    {
        return owner != unchanged || group != unchanged || folderGroup != unchanged || asUser || byRoot || bind
            || !tmpfs.isEmpty();
    }
};

/*
 * Faults put into the safe save's system calls for the length of one save:
 * "short writes" (every write and read moves at most 1000 bytes), "fsync fails" (for files),
 * "folder fsync fails", "rename EIO" and the like, "fallocate unsupported", "attribute refused".
 */
namespace Faults
{
int renameError = 0;

ssize_t shortWrite(int fd, const void *data, size_t size)
{
    return ::write(fd, data, std::min<size_t>(size, 1000));
}
ssize_t shortPwrite(int fd, const void *data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, std::min<size_t>(size, 1000), offset);
}
ssize_t shortPread(int fd, void *data, size_t size, off_t offset)
{
    return ::pread(fd, data, std::min<size_t>(size, 1000), offset);
}
bool isFolder(int fd)
{
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}
int failingFileFsync(int fd)
{
    if (isFolder(fd)) {
        return ::fsync(fd);
    }
    errno = EIO;
    return -1;
}
int failingFolderFsync(int fd)
{
    if (!isFolder(fd)) {
        return ::fsync(fd);
    }
    errno = EIO;
    return -1;
}
int failingRename(int, const char *, int, const char *)
{
    errno = renameError;
    return -1;
}
int unsupportedFallocate(int, int, off_t, off_t)
{
    errno = EOPNOTSUPP;
    return -1;
}
int refusedAttribute(int, const char *, const void *, size_t, int)
{
    errno = EPERM;
    return -1;
}
} // namespace Faults

class InjectedFaults
{
public:
    explicit InjectedFaults(const QStringList &faults) : saved(safeWriteSystemCalls)
    {
        for (const QString &fault : faults) {
            if (fault == QStringLiteral("short writes")) {
                safeWriteSystemCalls.write = Faults::shortWrite;
                safeWriteSystemCalls.pwrite = Faults::shortPwrite;
                safeWriteSystemCalls.pread = Faults::shortPread;
            } else if (fault == QStringLiteral("fsync fails")) {
                safeWriteSystemCalls.fsync = Faults::failingFileFsync;
            } else if (fault == QStringLiteral("folder fsync fails")) {
                safeWriteSystemCalls.fsync = Faults::failingFolderFsync;
            } else if (fault.startsWith(QStringLiteral("rename "))) {
                const QString name = fault.mid(7);
                Faults::renameError = name == QStringLiteral("EXDEV") ? EXDEV
                    : name == QStringLiteral("EBUSY")                 ? EBUSY
                    : name == QStringLiteral("EPERM")                 ? EPERM
                                                                      : EIO;
                safeWriteSystemCalls.renameat = Faults::failingRename;
            } else if (fault == QStringLiteral("fallocate unsupported")) {
                safeWriteSystemCalls.fallocate = Faults::unsupportedFallocate;
            } else if (fault == QStringLiteral("attribute refused")) {
                safeWriteSystemCalls.fsetxattr = Faults::refusedAttribute;
            } else {
                qFatal("unknown fault %s", qPrintable(fault));
            }
        }
    }
    ~InjectedFaults() { safeWriteSystemCalls = saved; }
    InjectedFaults(const InjectedFaults &) = delete;
    InjectedFaults &operator=(const InjectedFaults &) = delete;

private:
    SafeWriteSystemCalls saved;
};

/*
 * Makes what a Setup describes inside `work` and holds the mounts until destroyed. A failed
 * step fails the test; a step that the kernel refuses here skips it, with the reason.
 */
class Fixture
{
public:
    Fixture(const QTemporaryDir &work, const Setup &setup)
        : folder(work.filePath(QStringLiteral("folder")))
        , fileName(folder + QLatin1Char('/') + setup.name)
        , oldContents(numberedLines(setup.oldSize))
    {
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
        // The unprivileged user must reach the folder.
        QCOMPARE(::chmod(native(work.path()).constData(), 0755), 0);
        if (setup.asUser && !SaveFixtures::reachableByUnprivilegedUser(work.path())) {
            QSKIP("the unprivileged user cannot reach the temporary folder");
        }
        if (!setup.tmpfs.isEmpty()) {
            mounts.push_back(SaveFixtures::Mount::tmpfs(folder, setup.tmpfs));
            if (!mounts.back().ok()) {
                QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + mounts.back().error));
            }
        }
        if (setup.exists) {
            TestFiles::write(fileName, oldContents);
        }
        if (setup.links > 1) {
            QCOMPARE(
                ::link(native(fileName).constData(), native(work.filePath(QStringLiteral("folder/link"))).constData()),
                0);
        }
        if (setup.bind) {
            boundSource = work.filePath(QStringLiteral("source.txt"));
            TestFiles::write(boundSource, oldContents);
            mounts.push_back(SaveFixtures::Mount::bind(boundSource, fileName));
            if (!mounts.back().ok()) {
                QSKIP(qPrintable(QStringLiteral("cannot bind-mount a file here: ") + mounts.back().error));
            }
        }
        const QByteArray path = native(fileName);
        if (setup.exists) {
            if (setup.owner != unchanged || setup.group != unchanged) {
                QCOMPARE(::chown(path.constData(), setup.owner == unchanged ? uid_t(-1) : userId(setup.owner),
                             setup.group == unchanged ? gid_t(-1) : groupId(setup.group)),
                    0);
            }
            QCOMPARE(::chmod(path.constData(), mode_t(setup.mode)), 0);
            if (setup.attribute == "acl") {
                if (!SaveFixtures::setAttribute(
                        fileName, "system.posix_acl_access", SaveFixtures::readOnlyAclFor(4321))) {
                    QSKIP("this file system keeps no POSIX ACLs");
                }
            } else if (!setup.attribute.isEmpty()) {
                if (!SaveFixtures::setAttribute(fileName, setup.attribute.constData(), "kept")) {
                    QSKIP("this file system keeps no user attributes");
                }
            }
        }
        const QByteArray folderPath = native(folder);
        if (setup.folderGroup != unchanged) {
            QCOMPARE(::chown(folderPath.constData(), uid_t(-1), groupId(setup.folderGroup)), 0);
        }
        QCOMPARE(::chmod(folderPath.constData(), mode_t(setup.folderMode)), 0);
        before = statOf(fileName);
        attributesBefore = SaveFixtures::attributes(fileName);
        entriesBefore = TestFiles::entries(folder);
        ready = true;
    }

    // Saves as the row says: as the unprivileged user, with faults, under a size limit.
    SafeWriteResult save(const Setup &setup, const QByteArray &contents) const
    {
        const InjectedFaults faults(setup.faults);
        std::unique_ptr<TestFiles::FileSizeLimit> limit;
        if (setup.sizeLimit > 0) {
            limit = std::make_unique<TestFiles::FileSizeLimit>(rlim_t(setup.sizeLimit));
        }
        QVector<gid_t> groups;
        if (setup.memberOf != unchanged) {
            groups << groupId(setup.memberOf);
        }
        std::unique_ptr<SaveFixtures::ActingAsUser> user;
        if (setup.asUser) {
            user = std::make_unique<SaveFixtures::ActingAsUser>(groups);
            if (!user->active) {
                return { SafeWriteResult::OpenFailed, QStringLiteral("<could not act as another user>"), {} };
            }
        }
        return safeWriteFile(fileName, contents);
    }

    QString folder;
    QString fileName;
    QString boundSource;
    QByteArray oldContents;
    struct stat before = {};
    QMap<QByteArray, QByteArray> attributesBefore;
    QStringList entriesBefore;
    std::vector<SaveFixtures::Mount> mounts;
    bool ready = false; // false once a step failed or skipped the test
};

QString privateMountsRefused;

// Skips the test where this process may not make the setup; true when it did.
bool skippedAsImpossible(const Setup &setup)
{
    if (setup.needsRoot() && ::geteuid() != 0) {
        QTest::qSkip("needs root, to act as another user, change owners or mount", __FILE__, __LINE__);
        return true;
    }
    if ((setup.bind || !setup.tmpfs.isEmpty()) && !privateMountsRefused.isEmpty()) {
        QTest::qSkip(
            qPrintable(QStringLiteral("the kernel refuses mounts of this test's own: ") + privateMountsRefused),
            __FILE__, __LINE__);
        return true;
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class tst_SafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replacesContents();
    void createsFileWithDefaultMode();
    void keepsModeAndOwner();
    void followsSymlink();
    void hardLinkWrittenInPlace();
    void openFailures_data();
    void openFailures();
    void failedWriteKeepsOriginal();
    void failedInPlaceWriteIsReported();
    void nonRegularFileWrittenInPlace_data();
    void nonRegularFileWrittenInPlace();

    void refusesUnwritableFile_data();
    void refusesUnwritableFile();
    void keepsIdentity_data();
    void keepsIdentity();
    void failureLeavesFileWhole_data();
    void failureLeavesFileWhole();
    void shortWritesResumed_data();
    void shortWritesResumed();
    void writerTouchesNothingBeforeCommit_data();
    void writerTouchesNothingBeforeCommit();
    void terminatingSignalRemovesTemporary_data();
    void terminatingSignalRemovesTemporary();
    void fileSizeSignalIgnored();
};

// Mounts made here stay in this process: a small tmpfs for a full disk, a bound file.
void tst_SafeWrite::initTestCase()
{
    if (::geteuid() == 0) {
        privateMountsRefused = SaveFixtures::enterPrivateMounts();
    } else {
        privateMountsRefused = QStringLiteral("not root");
    }
}

void tst_SafeWrite::replacesContents()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, longText);
    const SafeWriteResult result = safeWriteFile(fileName, shortText);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(TestFiles::entries(work.path()), QStringList { QStringLiteral("a.txt") });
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
    QCOMPARE(TestFiles::entries(work.filePath(QStringLiteral("real"))), QStringList { QStringLiteral("a.txt") });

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
    QCOMPARE(TestFiles::entries(work.path()), (QStringList { QStringLiteral("folder"), QStringLiteral("plain") }));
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
    QCOMPARE(TestFiles::entries(work.path()), QStringList { QStringLiteral("a.txt") });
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

void tst_SafeWrite::nonRegularFileWrittenInPlace_data()
{
    QTest::addColumn<bool>("pipe");
    QTest::newRow("device") << false;
    QTest::newRow("pipe, through its link in /proc/self/fd") << true;
}

void tst_SafeWrite::nonRegularFileWrittenInPlace()
{
    QFETCH(bool, pipe);
    if (!pipe) {
        const SafeWriteResult result = safeWriteFile(QStringLiteral("/dev/null"), longText);
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
        return;
    }
    int ends[2];
    QCOMPARE(::pipe(ends), 0);
    const SafeWriteResult result = safeWriteFile(QStringLiteral("/proc/self/fd/%1").arg(ends[1]), shortText);
    QByteArray received(64, '\0');
    const ssize_t got = result.ok() ? ::read(ends[0], received.data(), size_t(received.size())) : 0;
    ::close(ends[0]);
    ::close(ends[1]);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(received.left(qsizetype(got)), shortText);
}

// Judged as the system judges an open for writing by the effective user: root writes a
// read-only file, as root's tools do; an ordinary user is refused before anything is made.
void tst_SafeWrite::refusesUnwritableFile_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("error");

    const QString denied = QStringLiteral("Permission denied");
    QTest::newRow("read-only file, ordinary user")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(0444).savedByUser() << true << denied;
    QTest::newRow("read-only file, root") << Setup().withMode(0444).savedByRoot() << false << QString();
    QTest::newRow("write-only file, ordinary user")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(0200).savedByUser() << false << QString();
    QTest::newRow("new file, folder that may not be written")
        << Setup().missing().inFolder(0555).savedByUser() << true << denied;
}

void tst_SafeWrite::refusesUnwritableFile()
{
    QFETCH(Setup, setup);
    QFETCH(bool, refused);
    QFETCH(QString, error);
    if (skippedAsImpossible(setup)) {
        return;
    }
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const SafeWriteResult result = fixture.save(setup, shortText);
    if (refused) {
        QCOMPARE(result.status, SafeWriteResult::OpenFailed);
        QCOMPARE(result.errorString, error);
        QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
        if (setup.exists) {
            QCOMPARE(TestFiles::read(fixture.fileName), fixture.oldContents);
        }
    } else {
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QCOMPARE(statOf(fixture.fileName).st_mode & 07777, mode_t(setup.mode));
        QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
        QCOMPARE(TestFiles::read(fixture.fileName), shortText);
    }
}

/*
 * The saved file keeps owner, group, every mode bit and every extended attribute (a POSIX
 * ACL among them). It is a new file, renamed into place, only where all of that could be
 * carried and the rename is allowed; otherwise the same file is written over.
 */
void tst_SafeWrite::keepsIdentity_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("every mode bit and another owner, saved by root")
        << Setup().ownedBy(4321, 8765).withMode(02751) << false;
    QTest::newRow("set-group-ID file, saved by its owner")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(02751).savedByUser() << false;
    QTest::newRow("POSIX ACL") << Setup().withAttribute("acl") << false;
    QTest::newRow("POSIX ACL, saved by the owner")
        << Setup().ownedBy(unprivileged, unprivileged).withAttribute("acl").savedByUser() << false;
    QTest::newRow("user attribute") << Setup().withAttribute("user.comment") << false;
    QTest::newRow("name of 250 bytes") << Setup().named(QString(250, QLatin1Char('n'))) << false;
    QTest::newRow("name of 255 bytes, several in a character") << Setup().named(QString(85, QChar(0x20AC))) << false;

    QTest::newRow("group-writable file of another owner, saved by a group member")
        << Setup().ownedBy(4321, 4322).withMode(0664).savedByUser(4322) << true;
    QTest::newRow("setgid folder, a file of another group")
        << Setup().ownedBy(unprivileged, 4600).inFolder(02777, 4500).savedByUser() << true;
    QTest::newRow("sticky folder, a writable file of another user")
        << Setup().ownedBy(4321, 4321).withMode(0666).inFolder(01777).savedByUser() << true;
    QTest::newRow("folder that may not be written")
        << Setup().ownedBy(unprivileged, unprivileged).inFolder(0555).savedByUser() << true;
    QTest::newRow("attribute that may not be given")
        << Setup().withAttribute("user.comment").withFault(QStringLiteral("attribute refused")) << true;
    QTest::newRow("bind-mounted file") << Setup().boundOver() << true;
    QTest::newRow("rename to another file system refused") << Setup().withFault(QStringLiteral("rename EXDEV")) << true;
    QTest::newRow("rename refused in a sticky folder")
        << Setup().inFolder(01777).withFault(QStringLiteral("rename EPERM")) << true;
}

void tst_SafeWrite::keepsIdentity()
{
    QFETCH(Setup, setup);
    QFETCH(bool, inPlace);
    if (skippedAsImpossible(setup)) {
        return;
    }
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const SafeWriteResult result = fixture.save(setup, longText);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    const struct stat after = statOf(fixture.fileName);
    QCOMPARE(TestFiles::read(fixture.fileName), longText);
    QCOMPARE(after.st_ino == fixture.before.st_ino, inPlace);
    QCOMPARE(after.st_uid, fixture.before.st_uid);
    QCOMPARE(after.st_gid, fixture.before.st_gid);
    QCOMPARE(after.st_mode & 07777, fixture.before.st_mode & 07777);
    QCOMPARE(SaveFixtures::attributes(fixture.fileName), fixture.attributesBefore);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
    if (setup.bind) {
        QCOMPARE(TestFiles::read(fixture.boundSource), longText);
    }
}

// Whatever fails, the file holds its old bytes, no temporary file is left, and the failure
// is reported; only a failed sync comes after the new bytes are in place.
void tst_SafeWrite::failureLeavesFileWhole_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("replaced");

    const QString tooLarge = QStringLiteral("File too large");
    const QString noSpace = QStringLiteral("No space left on device");
    const QString ioError = QStringLiteral("Input/output error");
    const QByteArray smallDisk = "size=64k";

    QTest::newRow("size limit") << Setup().underSizeLimit(4096) << tooLarge << false;
    QTest::newRow("size limit, hard-linked file") << Setup().hardLinked().underSizeLimit(4096) << tooLarge << false;
    QTest::newRow("size limit, hard-linked file that grows past it")
        << Setup().sized(100).hardLinked().underSizeLimit(4096) << tooLarge << false;
    QTest::newRow("size limit, name of 250 bytes")
        << Setup().named(QString(250, QLatin1Char('n'))).underSizeLimit(4096) << tooLarge << false;
    QTest::newRow("full disk, no room for a temporary file")
        << Setup().onTmpfs("size=1m,nr_inodes=2") << noSpace << false;
    QTest::newRow("full disk") << Setup().onTmpfs(smallDisk) << noSpace << false;
    QTest::newRow("full disk, hard-linked file") << Setup().onTmpfs(smallDisk).hardLinked() << noSpace << false;
    QTest::newRow("full disk, hard-linked file, no fallocate") << Setup().onTmpfs(smallDisk).hardLinked().withFault(
        QStringLiteral("fallocate unsupported")) << noSpace << false;
    QTest::newRow("full disk after a refused rename")
        << Setup().onTmpfs("size=512k").withFault(QStringLiteral("rename EBUSY")) << noSpace << false;
    QTest::newRow("failing fsync") << Setup().withFault(QStringLiteral("fsync fails")) << ioError << false;
    QTest::newRow("failing fsync, hard-linked file")
        << Setup().hardLinked().withFault(QStringLiteral("fsync fails")) << ioError << false;
    QTest::newRow("failing rename") << Setup().withFault(QStringLiteral("rename EIO")) << ioError << false;
    QTest::newRow("rename refused outside a sticky folder")
        << Setup().withFault(QStringLiteral("rename EPERM")) << QStringLiteral("Operation not permitted") << false;
    QTest::newRow("failing sync of the folder")
        << Setup().withFault(QStringLiteral("folder fsync fails")) << ioError << true;
}

void tst_SafeWrite::failureLeavesFileWhole()
{
    QFETCH(Setup, setup);
    QFETCH(QString, error);
    QFETCH(bool, replaced);
    if (skippedAsImpossible(setup)) {
        return;
    }
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const QByteArray newContents = numberedLines(300000);
    const SafeWriteResult result = fixture.save(setup, newContents);
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, error);
    QCOMPARE(TestFiles::read(fixture.fileName), replaced ? newContents : fixture.oldContents);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
}

// Writes and reads that move fewer bytes than asked go on from where they stopped.
void tst_SafeWrite::shortWritesResumed_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<qsizetype>("newSize");

    const QString shortWrites = QStringLiteral("short writes");
    QTest::newRow("replaced by rename") << Setup().withFault(shortWrites) << qsizetype(100000);
    QTest::newRow("in place, growing") << Setup().hardLinked().withFault(shortWrites) << qsizetype(100000);
    QTest::newRow("in place, shrinking") << Setup().sized(100000).hardLinked().withFault(shortWrites)
                                         << qsizetype(5000);
    QTest::newRow("in place after a refused rename")
        << Setup().withFault(shortWrites).withFault(QStringLiteral("rename EBUSY")) << qsizetype(100000);
}

void tst_SafeWrite::shortWritesResumed()
{
    QFETCH(Setup, setup);
    QFETCH(qsizetype, newSize);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    // Other lines than the old ones: a piece left from before shows too.
    const QByteArray newContents = numberedLines(newSize + 7).mid(7);
    const SafeWriteResult result = fixture.save(setup, newContents);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QVERIFY(TestFiles::read(fixture.fileName) == newContents);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
}

// A writer streams to its temporary file when it replaces by rename, and gathers when it
// writes in place; either way the file is as it was until commit(), and a writer discarded
// or destroyed before then leaves nothing behind.
void tst_SafeWrite::writerTouchesNothingBeforeCommit_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("streams");
    QTest::addColumn<bool>("destroy");

    QTest::newRow("replaced by rename, discarded") << Setup() << true << false;
    QTest::newRow("replaced by rename, destroyed") << Setup() << true << true;
    QTest::newRow("copied into place, discarded") << Setup().hardLinked() << true << false;
    QTest::newRow("gathered for a folder that may not be written, discarded")
        << Setup().ownedBy(unprivileged, unprivileged).inFolder(0555).savedByUser() << false << false;
    QTest::newRow("new file, destroyed") << Setup().missing() << true << true;
}

void tst_SafeWrite::writerTouchesNothingBeforeCommit()
{
    QFETCH(Setup, setup);
    QFETCH(bool, streams);
    QFETCH(bool, destroy);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    auto writer = std::make_unique<SafeFileWriter>(native(fixture.fileName));
    const SafeWriteResult opened = writer->open();
    QVERIFY2(opened.ok(), qPrintable(opened.errorString));
    const QByteArray piece = numberedLines(50000);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(writer->write(piece.constData(), piece.size()));
    }

    QStringList temporaries = TestFiles::entries(fixture.folder);
    for (const QString &entry : fixture.entriesBefore) {
        temporaries.removeOne(entry);
    }
    if (streams) {
        QCOMPARE(temporaries.size(), 1);
        QCOMPARE(QFileInfo(fixture.folder + QLatin1Char('/') + temporaries.first()).size(), 3 * piece.size());
    } else {
        QCOMPARE(temporaries, QStringList());
    }
    if (setup.exists) {
        QCOMPARE(TestFiles::read(fixture.fileName), fixture.oldContents);
    }

    if (destroy) {
        writer.reset();
    } else {
        writer->discard();
        QVERIFY(!writer->write(piece.constData(), piece.size()));
        QVERIFY(!writer->commit().ok());
    }
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
    if (setup.exists) {
        QCOMPARE(TestFiles::read(fixture.fileName), fixture.oldContents);
    }
}

/*
 * In a process that asked for it, SIGINT, SIGTERM and SIGHUP remove the temporary file being
 * written and end the process as the signal would; one that was ignored beforehand stays
 * ignored and the save goes on. The process is a child, stopped with the temporary file made.
 */
void tst_SafeWrite::terminatingSignalRemovesTemporary_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignoredBefore");
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP ignored beforehand") << int(SIGHUP) << true;
}

void tst_SafeWrite::terminatingSignalRemovesTemporary()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ignoredBefore);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, shortText);

    int ready[2];
    int proceed[2];
    QCOMPARE(::pipe(ready), 0);
    QCOMPARE(::pipe(proceed), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (ignoredBefore) {
            std::signal(signalNumber, SIG_IGN);
        }
        SafeFileWriter::removeTemporaryOnTerminatingSignals();
        SafeFileWriter writer(native(fileName));
        if (!writer.open().ok() || !writer.write(longText.constData(), longText.size())) {
            ::_exit(3);
        }
        char byte = 'r';
        if (::write(ready[1], &byte, 1) != 1 || ::read(proceed[0], &byte, 1) != 1) {
            ::_exit(4);
        }
        ::_exit(writer.commit().ok() ? 0 : 5);
    }
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    QCOMPARE(TestFiles::entries(work.path()).size(), 2); // the file and its temporary
    QCOMPARE(::kill(child, signalNumber), 0);
    QCOMPARE(::write(proceed[1], &byte, 1), ssize_t(1));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    for (const int fd : { ready[0], ready[1], proceed[0], proceed[1] }) {
        ::close(fd);
    }

    if (ignoredBefore) {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(TestFiles::read(fileName), longText);
    } else {
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signalNumber);
        QCOMPARE(TestFiles::read(fileName), shortText);
    }
    QCOMPARE(TestFiles::entries(work.path()), QStringList { QStringLiteral("a.txt") });
}

// The same call makes a write past the file-size limit fail and be reported, where SIGXFSZ
// would otherwise end the process.
void tst_SafeWrite::fileSizeSignalIgnored()
{
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, shortText);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        SafeFileWriter::removeTemporaryOnTerminatingSignals();
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const SafeWriteResult result = safeWriteFile(native(fileName), longText);
        ::_exit(result.errorString == QStringLiteral("File too large") ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "stopped");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(TestFiles::read(fileName), shortText);
    QCOMPARE(TestFiles::entries(work.path()), QStringList { QStringLiteral("a.txt") });
}

QTEST_GUILESS_MAIN(tst_SafeWrite)
#include "tst_safewrite.moc"
