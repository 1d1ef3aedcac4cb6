#include "safewrite.h"
#include "safewrite_p.h"
#include "waitlimit_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "safewrite/savefixtures.h"
#include "testfiles.h"

#include <cerrno>
#include <csignal>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
    // "acl" for an access ACL, "capability" for a file capability (setcap), else the name of a
    // user attribute
    QByteArray attribute;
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
    bool appendOnly = false; // the folder, on an ext4 file system mounted from a loop image
    bool folderDefaultAcl = false; // that gives the unprivileged user read access to new files
    int copyOnWriteFree = -1; // KiB left free on a btrfs mounted from a loop image for the folder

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
    Setup &inAppendOnlyFolder()
    {
        appendOnly = true;
        return *this;
    }
    Setup &inFolderWithDefaultAcl()
    {
        folderDefaultAcl = true;
        return *this;
    }
    Setup &onCopyOnWrite(int freeKiB)
    {
        copyOnWriteFree = freeKiB;
        return *this;
    }

    bool needsRoot() const
    {
        return owner != unchanged || group != unchanged || folderGroup != unchanged || asUser || byRoot || bind
            || !tmpfs.isEmpty() || appendOnly || copyOnWriteFree >= 0 || attribute == "capability";
    }
    bool mounts() const { return bind || !tmpfs.isEmpty() || appendOnly || copyOnWriteFree >= 0; }
};

/*
 * Faults put into the safe save's system calls for the length of one save:
 * "short writes" (every write and read moves at most 1000 bytes), "fsync fails" (for files),
 * "folder fsync fails", "folder fsync EINVAL" (a file system that cannot sync folders), "rename
 * EIO" and the like, "fallocate unsupported", "attribute refused", "ftruncate fails",
 * "overwrite fails" (writes at a position move 1000 bytes, and the one at 1000 fails with
 * ENOSPC, as on a full copy-on-write file system), "disk full past 12k" (writes at a position
 * move 1000 bytes, and fail with ENOSPC from 12 KiB on: a growth of a file of 8 KiB fails after
 * some bytes), "fsync of the file written over fails" (a file opened for writing only: the
 * file, not its temporary copy), "append-only folder" (as the folder's inode flags say),
 * "copy-on-write" (the file system says it is btrfs), "copy-on-write, full" (btrfs, with
 * 64 KiB free) and "appended to during the overwrite" (by a program that takes no lock, at
 * the first write at a position).
 */
namespace Faults
{
int renameError = 0;
int positionedWrites = 0;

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
int unsyncableFolder(int fd)
{
    if (!isFolder(fd)) {
        return ::fsync(fd);
    }
    errno = EINVAL;
    return -1;
}
int failingFtruncate(int, off_t)
{
    errno = EIO;
    return -1;
}
ssize_t fullPast12k(int fd, const void *data, size_t size, off_t offset)
{
    if (offset >= 12288) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, std::min<size_t>(size, 1000), offset);
}
bool appended = false;
ssize_t appendingPwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (!appended) {
        appended = true;
        const int other
            = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_WRONLY | O_APPEND);
        const QByteArray line = QByteArray(4095, 'x') + '\n';
        if (other < 0 || ::write(other, line.constData(), size_t(line.size())) != line.size() || ::close(other) != 0) {
            qFatal("cannot append to the file");
        }
    }
    return ::pwrite(fd, data, size, offset);
}
int failingWrittenOverFsync(int fd)
{
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
        return ::fsync(fd);
    }
    errno = EIO;
    return -1;
}
constexpr long btrfsMagic = 0x9123683e;
int copyOnWriteStatfs(int fd, struct statfs *fileSystem)
{
    const int result = ::fstatfs(fd, fileSystem);
    fileSystem->f_type = btrfsMagic;
    return result;
}
int fullCopyOnWriteStatfs(int fd, struct statfs *fileSystem)
{
    const int result = ::fstatfs(fd, fileSystem);
    fileSystem->f_type = btrfsMagic;
    fileSystem->f_frsize = 4096;
    fileSystem->f_bavail = 16;
    return result;
}
int appendOnlyFlags(int fd, unsigned int *flags)
{
    *flags = isFolder(fd) ? FS_APPEND_FL : 0;
    return 0;
}
// Stops before the second write at a position, until the test says to go on.
int pauseReady = -1;
int pauseProceed = -1;
ssize_t pausingPwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (positionedWrites++ == 1) {
        char byte = 'p';
        if (::write(pauseReady, &byte, 1) != 1 || ::read(pauseProceed, &byte, 1) != 1) {
            ::_exit(6);
        }
    }
    return ::pwrite(fd, data, std::min<size_t>(size, 1000), offset);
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

// Waits for another program (a lock, a pipe's reader) give up after a tenth of a second
// while the object lives, so that a test of what happens past the limit is quick.
class ShortWaits
{
public:
    ShortWaits() : saved(WaitLimit::milliseconds) { WaitLimit::milliseconds = 100; }
    ~ShortWaits() { WaitLimit::milliseconds = saved; }
    ShortWaits(const ShortWaits &) = delete;
    ShortWaits &operator=(const ShortWaits &) = delete;

private:
    int saved;
};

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
            } else if (fault == QStringLiteral("folder fsync EINVAL")) {
                safeWriteSystemCalls.fsync = Faults::unsyncableFolder;
            } else if (fault == QStringLiteral("ftruncate fails")) {
                safeWriteSystemCalls.ftruncate = Faults::failingFtruncate;
            } else if (fault == QStringLiteral("overwrite fails")) {
                safeWriteSystemCalls.pwrite = SaveFixtures::overwriteFailingAt1000;
            } else if (fault == QStringLiteral("disk full past 12k")) {
                safeWriteSystemCalls.pwrite = Faults::fullPast12k;
            } else if (fault == QStringLiteral("appended to during the overwrite")) {
                Faults::appended = false;
                safeWriteSystemCalls.pwrite = Faults::appendingPwrite;
            } else if (fault == QStringLiteral("fsync of the file written over fails")) {
                safeWriteSystemCalls.fsync = Faults::failingWrittenOverFsync;
            } else if (fault == QStringLiteral("copy-on-write")) {
                safeWriteSystemCalls.fstatfs = Faults::copyOnWriteStatfs;
            } else if (fault == QStringLiteral("copy-on-write, full")) {
                safeWriteSystemCalls.fstatfs = Faults::fullCopyOnWriteStatfs;
            } else if (fault == QStringLiteral("append-only folder")) {
                safeWriteSystemCalls.inodeFlags = Faults::appendOnlyFlags;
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

QString privateMountsRefused;

/*
 * A child process of the test, forked with two pipes: on one the child says that it is ready,
 * on the other it waits until the test lets it go on. Each side closes the ends it does not
 * use, so that a child that dies early ends the test's wait at once (an empty read), and a
 * test that fails lets its child go; a child still running when the object goes is killed.
 */
class Child
{
public:
    Child()
    {
        if (::pipe(ready) != 0 || ::pipe(proceed) != 0) {
            return;
        }
        id = ::fork();
        if (id == 0) {
            closeEnd(ready[0]);
            closeEnd(proceed[1]);
        } else {
            closeEnd(ready[1]);
            closeEnd(proceed[0]);
        }
    }
    ~Child()
    {
        for (int *ends : { ready, proceed }) {
            closeEnd(ends[0]);
            closeEnd(ends[1]);
        }
        if (id > 0 && !reaped) {
            ::kill(id, SIGKILL);
            ::waitpid(id, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool started() const { return id >= 0; }
    bool inChild() const { return id == 0; }
    pid_t pid() const { return id; }

    // In the child: the ends to say that it is ready and to wait on.
    int readyEnd() const { return ready[1]; }
    int proceedEnd() const { return proceed[0]; }
    // In the child: says that it is ready and waits until the test lets it go on.
    bool readyThenWait() const
    {
        char byte = 'r';
        return ::write(ready[1], &byte, 1) == 1 && ::read(proceed[0], &byte, 1) == 1;
    }

    // False when the child ended without saying that it is ready.
    bool waitUntilReady() const
    {
        char byte = 0;
        return ::read(ready[0], &byte, 1) == 1;
    }
    // False when the child has gone (its end is closed), rather than ending the test by SIGPIPE.
    bool letGoOn() const
    {
        const auto previous = std::signal(SIGPIPE, SIG_IGN);
        const char byte = 'g';
        const bool written = ::write(proceed[1], &byte, 1) == 1;
        std::signal(SIGPIPE, previous);
        return written;
    }
    // The child's end, as waitpid says it.
    int status()
    {
        int result = 0;
        reaped = ::waitpid(id, &result, 0) == id;
        return result;
    }

private:
    static void closeEnd(int &fd)
    {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }

    int ready[2] = { -1, -1 };
    int proceed[2] = { -1, -1 };
    pid_t id = -1;
    bool reaped = false;
};

// Skips the test where this process may not make the setup; true when it did.
bool skippedAsImpossible(const Setup &setup)
{
    if (setup.needsRoot() && ::geteuid() != 0) {
        QTest::qSkip("needs root, to act as another user, change owners or mount", __FILE__, __LINE__);
        return true;
    }
    if (setup.mounts() && !privateMountsRefused.isEmpty()) {
        QTest::qSkip(
            qPrintable(QStringLiteral("the kernel refuses mounts of this test's own: ") + privateMountsRefused),
            __FILE__, __LINE__);
        return true;
    }
    return false;
}

// The conditions of a save that a row sets, for as long as the object lives.
class SaveConditions
{
public:
    explicit SaveConditions(const Setup &setup) : faults(setup.faults)
    {
        if (setup.sizeLimit > 0) {
            limit = std::make_unique<TestFiles::FileSizeLimit>(rlim_t(setup.sizeLimit));
        }
        QVector<gid_t> groups;
        if (setup.memberOf != unchanged) {
            groups << groupId(setup.memberOf);
        }
        if (setup.asUser) {
            user = std::make_unique<SaveFixtures::ActingAsUser>(groups);
        }
    }
    bool ok() const { return !user || user->active; }

private:
    InjectedFaults faults;
    std::unique_ptr<TestFiles::FileSizeLimit> limit;
    std::unique_ptr<SaveFixtures::ActingAsUser> user;
};

/*
 * Makes what a Setup describes inside `work` and holds the mounts until destroyed. A failed
 * step fails the test; a setup that this process may not make, or a step that the kernel
 * refuses here, skips it, with the reason.
 */
class Fixture
{
public:
    Fixture(const QTemporaryDir &work, const Setup &setup)
        : folder(work.filePath(QStringLiteral("folder")))
        , fileName(folder + QLatin1Char('/') + setup.name)
        , oldContents(numberedLines(setup.oldSize))
    {
        if (skippedAsImpossible(setup)) {
            return;
        }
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
        if (setup.appendOnly) {
            mounts.push_back(SaveFixtures::Mount::loopImage(work.filePath(QStringLiteral("ext4.img")), folder,
                { QStringLiteral("mkfs.ext4"), QStringLiteral("-q"), QStringLiteral("-F") }, 8));
            if (!mounts.back().ok()) {
                QSKIP(qPrintable(QStringLiteral("cannot mount an ext4 image here: ") + mounts.back().error));
            }
        }
        if (setup.copyOnWriteFree >= 0) {
            mounts.push_back(SaveFixtures::Mount::loopImage(work.filePath(QStringLiteral("btrfs.img")), folder,
                { QStringLiteral("mkfs.btrfs"), QStringLiteral("-q"), QStringLiteral("-M") }, 32));
            if (!mounts.back().ok()) {
                QSKIP(qPrintable(QStringLiteral("cannot mount a btrfs image here: ") + mounts.back().error));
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
        if (setup.copyOnWriteFree >= 0) {
            // As much room as a file of that size leaves, as near as filling a file system gets.
            const QString reserve = folder + QStringLiteral("/reserve");
            TestFiles::write(reserve, QByteArray(qsizetype(setup.copyOnWriteFree) << 10, 'r'));
            SaveFixtures::fillUp(folder + QStringLiteral("/filler"));
            QVERIFY(QFile::remove(reserve));
            ::sync();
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
            } else if (setup.attribute == "capability") {
                const QString why
                    = SaveFixtures::run({ QStringLiteral("setcap"), QStringLiteral("cap_net_raw+ep"), fileName });
                if (!why.isEmpty()) {
                    QSKIP(qPrintable(QStringLiteral("cannot give the file a capability: ") + why));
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
        if (setup.folderDefaultAcl
            && !SaveFixtures::setAttribute(
                folder, "system.posix_acl_default", SaveFixtures::readOnlyAclFor(SaveFixtures::unprivilegedUser()))) {
            QSKIP("this file system keeps no POSIX ACLs");
        }
        if (setup.appendOnly) {
            const int fd = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            QVERIFY(fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0);
            flags |= FS_APPEND_FL;
            const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            ::close(fd);
            if (!set) {
                QSKIP(qPrintable(QStringLiteral("the kernel refuses the append-only attribute: ")
                    + QString::fromLocal8Bit(std::strerror(errno))));
            }
        }
        before = statOf(fileName);
        attributesBefore = SaveFixtures::attributes(fileName);
        entriesBefore = TestFiles::entries(folder);
        ready = true;
    }

    // Saves as the row says: as the unprivileged user, with faults, under a size limit.
    SafeWriteResult save(const Setup &setup, const QByteArray &contents) const
    {
        const SaveConditions conditions(setup);
        if (!conditions.ok()) {
            return { SafeWriteResult::OpenFailed, QStringLiteral("<could not act as another user>"), {} };
        }
        return safeWriteFile(fileName, contents);
    }

    // What the folder holds now beyond what it held before: a temporary file.
    QStringList newEntries() const
    {
        QStringList added = TestFiles::entries(folder);
        for (const QString &entry : entriesBefore) {
            added.removeOne(entry);
        }
        return added;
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
    void piecesCommittedInOrder_data();
    void piecesCommittedInOrder();
    void failureAfterOverwriteKeepsCopy_data();
    void failureAfterOverwriteKeepsCopy();
    void changedBeforeOverwrite_data();
    void changedBeforeOverwrite();
    void capabilityGivenBack_data();
    void capabilityGivenBack();
    void fullCopyOnWriteDisk_data();
    void fullCopyOnWriteDisk();
    void temporaryNameKeepsCharactersWhole_data();
    void temporaryNameKeepsCharactersWhole();
    void fileWrittenIsFileRead_data();
    void fileWrittenIsFileRead();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void signalEndsWait_data();
    void signalEndsWait();
    void longPathReplaced_data();
    void longPathReplaced();
    void terminatingSignalRemovesTemporary_data();
    void terminatingSignalRemovesTemporary();
    void overwriteStoppedBySignal_data();
    void overwriteStoppedBySignal();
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

// A device and a pipe take the bytes as they come. A FIFO that nobody opens for reading
// within the wait limit (shortened here) is a failed write, not a save that waits for ever.
void tst_SafeWrite::nonRegularFileWrittenInPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("device") << QStringLiteral("device");
    QTest::newRow("pipe, through its link in /proc/self/fd") << QStringLiteral("pipe");
    QTest::newRow("FIFO that nobody reads") << QStringLiteral("unread FIFO");
}

void tst_SafeWrite::nonRegularFileWrittenInPlace()
{
    QFETCH(QString, kind);
    if (kind == QStringLiteral("device")) {
        const SafeWriteResult result = safeWriteFile(QStringLiteral("/dev/null"), longText);
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QVERIFY(QFileInfo(QStringLiteral("/dev/null")).exists());
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
        return;
    }
    if (kind == QStringLiteral("unread FIFO")) {
        QTemporaryDir work;
        const QString fifo = work.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(native(fifo).constData(), 0644), 0);
        const ShortWaits shortWaits;
        const SafeWriteResult result = safeWriteFile(fifo, shortText);
        QCOMPARE(result.status, SafeWriteResult::WriteFailed);
        QCOMPARE(result.errorString, QStringLiteral("No program opened the pipe for reading; nothing was written"));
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
    QTest::newRow("set-ID file with a second hard link, saved by its owner")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(06755).hardLinked().savedByUser() << true;
    QTest::newRow("folder's default ACL, which the file lacks")
        << Setup().withMode(0640).inFolderWithDefaultAcl() << false;
    QTest::newRow("append-only folder") << Setup().inAppendOnlyFolder() << true;
    QTest::newRow("folder that cannot be synced") << Setup().withFault(QStringLiteral("folder fsync EINVAL")) << false;
    QTest::newRow("hard-linked file, folder that cannot be synced")
        << Setup().hardLinked().withFault(QStringLiteral("folder fsync EINVAL")) << true;
}

void tst_SafeWrite::keepsIdentity()
{
    QFETCH(Setup, setup);
    QFETCH(bool, inPlace);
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
    QTest::newRow("failing sync of the folder, before a hard-linked file is overwritten")
        << Setup().hardLinked().withFault(QStringLiteral("folder fsync fails")) << ioError << false;
    QTest::newRow("size limit, append-only folder")
        << Setup().inAppendOnlyFolder().underSizeLimit(4096) << tooLarge << false;
    // Growths that fail after some bytes, past an old end of 8 KiB.
    const QString fullPast12k = QStringLiteral("disk full past 12k");
    QTest::newRow("disk full during the growth, hard-linked file")
        << Setup().hardLinked().withFault(fullPast12k) << noSpace << false;
    QTest::newRow("disk full during the growth after a refused rename")
        << Setup().withFault(QStringLiteral("rename EBUSY")).withFault(fullPast12k) << noSpace << false;
    QTest::newRow("disk full during the growth, append-only folder")
        << Setup().withFault(QStringLiteral("append-only folder")).withFault(fullPast12k) << noSpace << false;
    QTest::newRow("disk full during the growth, set-ID hard-linked file saved by its owner")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(06755).hardLinked().savedByUser().withFault(fullPast12k)
        << noSpace << false;

    // Overwriting on copy-on-write takes new blocks: without room for them nothing is written.
    const QString fullCopyOnWrite = QStringLiteral("copy-on-write, full");
    QTest::newRow("full copy-on-write disk, hard-linked file")
        << Setup().hardLinked().withFault(fullCopyOnWrite) << noSpace << false;
    QTest::newRow("full copy-on-write disk, append-only folder")
        << Setup().withFault(QStringLiteral("append-only folder")).withFault(fullCopyOnWrite) << noSpace << false;

    // Written over with no copy anywhere: the failure says what the file may hold.
    QTest::newRow("failing sync of a file written over, append-only folder")
        << Setup()
               .withFault(QStringLiteral("append-only folder"))
               .withFault(QStringLiteral("fsync of the file written over fails"))
        << ioError + QStringLiteral("; the file may now hold neither its old nor its new text") << true;
}

void tst_SafeWrite::failureLeavesFileWhole()
{
    QFETCH(Setup, setup);
    QFETCH(QString, error);
    QFETCH(bool, replaced);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    // Other lines than the old ones from the first byte on: old bytes overwritten show.
    const QByteArray newContents = numberedLines(300000 + 3).mid(3);
    const SafeWriteResult result = fixture.save(setup, newContents);
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, error);
    QVERIFY(TestFiles::read(fixture.fileName) == (replaced ? newContents : fixture.oldContents));
    QCOMPARE(statOf(fixture.fileName).st_mode & 07777, fixture.before.st_mode & 07777);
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

    const SaveConditions conditions(setup);
    QVERIFY(conditions.ok());
    auto writer = std::make_unique<SafeFileWriter>(native(fixture.fileName));
    const SafeWriteResult opened = writer->open();
    QVERIFY2(opened.ok(), qPrintable(opened.errorString));
    const QByteArray piece = numberedLines(50000);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(writer->write(piece.constData(), piece.size()));
    }

    const QStringList temporaries = fixture.newEntries();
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

// The writer's pieces reach the file in order and whole, however it is written.
void tst_SafeWrite::piecesCommittedInOrder_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("inPlace");

    QTest::newRow("replaced by rename") << Setup() << false;
    QTest::newRow("copied into a hard-linked file") << Setup().hardLinked() << true;
    QTest::newRow("copied into place after a refused rename")
        << Setup().withFault(QStringLiteral("rename EBUSY")) << true;
    QTest::newRow("bind-mounted file") << Setup().boundOver() << true;
    QTest::newRow("gathered for an append-only folder")
        << Setup().withFault(QStringLiteral("append-only folder")) << true;
    QTest::newRow("copied into place, short writes")
        << Setup().hardLinked().withFault(QStringLiteral("short writes")) << true;
    QTest::newRow("gathered for an append-only folder on copy-on-write with room")
        << Setup().withFault(QStringLiteral("append-only folder")).withFault(QStringLiteral("copy-on-write")) << true;
}

void tst_SafeWrite::piecesCommittedInOrder()
{
    QFETCH(Setup, setup);
    QFETCH(bool, inPlace);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    // Pieces of different sizes, each of other lines: a miscounted or misplaced one shows.
    const QByteArray all = numberedLines(700011 + 9).mid(9);
    SafeWriteResult result;
    {
        const SaveConditions conditions(setup);
        SafeFileWriter writer(native(fixture.fileName));
        QVERIFY(writer.open().ok());
        for (qsizetype at = 0, size = 1; at < all.size(); at += size, size = size * 7 + 3) {
            QVERIFY(writer.write(all.constData() + at, std::min(size, all.size() - at)));
        }
        result = writer.commit();
    }
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QVERIFY(TestFiles::read(fixture.fileName) == all);
    QCOMPARE(statOf(fixture.fileName).st_ino == fixture.before.st_ino, inPlace);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
    if (setup.bind) {
        QVERIFY(TestFiles::read(fixture.boundSource) == all);
    }
}

/*
 * A failure after old bytes were overwritten in place cannot leave the file whole: the
 * temporary file then stays, holding the whole new text, and the result names it. It belongs
 * to the file's owner and group, where the saver may give it to them, and is never for others.
 */
void tst_SafeWrite::failureAfterOverwriteKeepsCopy_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<qsizetype>("newSize");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("copyOwner"); // unchanged: the file's
    QTest::addColumn<int>("copyGroup");
    QTest::addColumn<int>("copyMode");

    const QString noSpace = QStringLiteral("No space left on device");
    const QString ioError = QStringLiteral("Input/output error");
    const QString overwriteFails = QStringLiteral("overwrite fails");
    QTest::newRow("shrinking cut fails") << Setup().sized(100000).hardLinked().withFault(
        QStringLiteral("ftruncate fails"))
                                         << qsizetype(5000) << ioError << unchanged << unchanged << 0640;
    QTest::newRow("disk full during the overwrite, growing")
        << Setup().hardLinked().withFault(overwriteFails) << qsizetype(100000) << noSpace << unchanged << unchanged
        << 0640;
    QTest::newRow("disk full during the overwrite after a refused rename")
        << Setup().sized(100000).withFault(QStringLiteral("rename EBUSY")).withFault(overwriteFails)
        << qsizetype(100000) << noSpace << unchanged << unchanged << 0640;
    QTest::newRow("sync of the file written over fails")
        << Setup().hardLinked().withFault(QStringLiteral("fsync of the file written over fails")) << qsizetype(100000)
        << ioError << unchanged << unchanged << 0640;
    QTest::newRow("sync of the file written over fails after a refused rename")
        << Setup()
               .withFault(QStringLiteral("rename EBUSY"))
               .withFault(QStringLiteral("fsync of the file written over fails"))
        << qsizetype(5000) << ioError << unchanged << unchanged << 0640;

    QTest::newRow("another user's file, saved by root")
        << Setup().ownedBy(4321, 8765).withMode(0664).hardLinked().withFault(overwriteFails) << qsizetype(100000)
        << noSpace << unchanged << unchanged << 0660;
    QTest::newRow("another user's private file, saved by root")
        << Setup().ownedBy(4321, 8765).withMode(0700).hardLinked().withFault(overwriteFails) << qsizetype(100000)
        << noSpace << unchanged << unchanged << 0600;
    QTest::newRow("a file with an access ACL, whose group bits are the mask")
        << Setup().withAttribute("acl").hardLinked().withFault(overwriteFails) << qsizetype(100000) << noSpace
        << unchanged << unchanged << 0600;
    QTest::newRow("another owner's group-writable file, saved by a group member")
        << Setup().ownedBy(4321, 4322).withMode(0664).hardLinked().savedByUser(4322).withFault(overwriteFails)
        << qsizetype(100000) << noSpace << unprivileged << unchanged << 0660;
    QTest::newRow("another user's writable file in a sticky folder, saved by an outsider")
        << Setup().ownedBy(4321, 4321).withMode(0666).inFolder(01777).savedByUser().withFault(overwriteFails)
        << qsizetype(100000) << noSpace << unprivileged << unprivileged << 0600;
}

void tst_SafeWrite::failureAfterOverwriteKeepsCopy()
{
    QFETCH(Setup, setup);
    QFETCH(qsizetype, newSize);
    QFETCH(QString, error);
    QFETCH(int, copyOwner);
    QFETCH(int, copyGroup);
    QFETCH(int, copyMode);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const QByteArray newContents = numberedLines(newSize + 5).mid(5);
    const SafeWriteResult result = fixture.save(setup, newContents);
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, error);
    const QStringList kept = fixture.newEntries();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(QString::fromLocal8Bit(result.keptCopy), fixture.folder + QLatin1Char('/') + kept.first());
    QVERIFY(TestFiles::read(QString::fromLocal8Bit(result.keptCopy)) == newContents);
    QVERIFY(TestFiles::read(fixture.fileName) != fixture.oldContents);
    const struct stat copy = statOf(QString::fromLocal8Bit(result.keptCopy));
    QCOMPARE(copy.st_uid, copyOwner == unchanged ? fixture.before.st_uid : userId(copyOwner));
    QCOMPARE(copy.st_gid, copyGroup == unchanged ? fixture.before.st_gid : groupId(copyGroup));
    QCOMPARE(copy.st_mode & 07777, mode_t(copyMode));
}

/*
 * What another program does to the file after the writer read it, and before the overwrite
 * in place, is written over: the file ends exactly new, whatever its size became, and keeps
 * the mode it has then; set-ID bits that the write clears come back only where they were
 * still set. A growth that fails is cut back to the size the file had right before it. The
 * new text is longer than the old one, and shorter than the old one with the line appended.
 */
void tst_SafeWrite::changedBeforeOverwrite_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("error");

    const QString appended = QStringLiteral("a line appended");
    const QString madePrivate = QStringLiteral("made private");
    const QString cutShort = QStringLiteral("cut short");
    const QList<std::pair<QByteArray, Setup>> ways = {
        { "hard-linked file", Setup().hardLinked() },
        { "after a refused rename", Setup().withFault(QStringLiteral("rename EBUSY")) },
        { "gathered for an append-only folder", Setup().withFault(QStringLiteral("append-only folder")) },
    };
    for (const auto &[name, setup] : ways) {
        QTest::newRow(appended.toLatin1() + ", " + name) << setup << appended << QString();
        QTest::newRow(madePrivate.toLatin1() + ", " + name) << setup << madePrivate << QString();
        QTest::newRow(cutShort.toLatin1() + ", then a growth past the size limit, " + name)
            << Setup(setup).underSizeLimit(10000) << cutShort << QStringLiteral("File too large");
    }
    QTest::newRow(madePrivate.toLatin1() + ", replaced by rename") << Setup() << madePrivate << QString();
    const QString appendedDuring = QStringLiteral("appended to during the overwrite");
    QTest::newRow("a line appended during the overwrite without a lock, hard-linked file")
        << Setup().hardLinked().withFault(appendedDuring) << QString() << QString();
    QTest::newRow("a line appended during the overwrite without a lock, append-only folder")
        << Setup().withFault(QStringLiteral("append-only folder")).withFault(appendedDuring) << QString() << QString();
    QTest::newRow("set-user-ID bit taken away, hard-linked file saved by its owner")
        << Setup().ownedBy(unprivileged, unprivileged).withMode(06755).hardLinked().savedByUser()
        << QStringLiteral("set-user-ID bit taken away") << QString();
}

void tst_SafeWrite::changedBeforeOverwrite()
{
    QFETCH(Setup, setup);
    QFETCH(QString, change);
    QFETCH(QString, error);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const QByteArray newContents = numberedLines(fixture.oldContents.size() + 4000 + 3).mid(3);
    SafeFileWriter writer(native(fixture.fileName));
    {
        // The size limit is for the overwrite, not for the copy of the new text.
        Setup opening = setup;
        opening.sizeLimit = 0;
        const SaveConditions conditions(opening);
        QVERIFY(conditions.ok());
        QVERIFY(writer.open().ok());
        QVERIFY(writer.write(newContents.constData(), newContents.size()));
    }
    const QByteArray path = native(fixture.fileName);
    if (change == QStringLiteral("a line appended")) {
        QFile file(fixture.fileName);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(QByteArray(4095, 'x') + '\n'), qint64(4096));
    } else if (change == QStringLiteral("cut short")) {
        QCOMPARE(::truncate(path.constData(), 4096), 0);
    } else if (change == QStringLiteral("made private")) {
        QCOMPARE(::chmod(path.constData(), 0600), 0);
    } else if (!change.isEmpty()) {
        QCOMPARE(::chmod(path.constData(), fixture.before.st_mode & 07777 & ~S_ISUID), 0);
    }
    const QByteArray meanwhile = TestFiles::read(fixture.fileName);
    const mode_t modeMeanwhile = statOf(fixture.fileName).st_mode & 07777;
    SafeWriteResult result;
    {
        const SaveConditions conditions(setup);
        result = writer.commit();
    }

    if (error.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QVERIFY(TestFiles::read(fixture.fileName) == newContents);
    } else {
        QCOMPARE(result.status, SafeWriteResult::WriteFailed);
        QCOMPARE(result.errorString, error);
        QVERIFY(TestFiles::read(fixture.fileName) == meanwhile);
    }
    QCOMPARE(statOf(fixture.fileName).st_mode & 07777, modeMeanwhile);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
}

/*
 * Every write drops a file capability, and root gives it back, whichever way the file is
 * written; where setting it is refused, the text is saved and the capability stays dropped,
 * as for a process that may not set one.
 */
void tst_SafeWrite::capabilityGivenBack_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("kept");

    const Setup capable = Setup().withAttribute("capability");
    const QString refused = QStringLiteral("attribute refused");
    QTest::newRow("replaced by rename") << capable << true;
    QTest::newRow("hard-linked file") << Setup(capable).hardLinked() << true;
    QTest::newRow("gathered for an append-only folder")
        << Setup(capable).withFault(QStringLiteral("append-only folder")) << true;
    QTest::newRow("hard-linked file, setting it refused") << Setup(capable).hardLinked().withFault(refused) << false;
    QTest::newRow("one link, setting it refused") << Setup(capable).withFault(refused) << false;
}

void tst_SafeWrite::capabilityGivenBack()
{
    QFETCH(Setup, setup);
    QFETCH(bool, kept);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }
    QVERIFY(fixture.attributesBefore.contains("security.capability"));

    const SafeWriteResult result = fixture.save(setup, longText);
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(TestFiles::read(fixture.fileName), longText);
    QMap<QByteArray, QByteArray> expected = fixture.attributesBefore;
    if (!kept) {
        expected.remove("security.capability");
    }
    QCOMPARE(SaveFixtures::attributes(fixture.fileName), expected);
    QCOMPARE(statOf(fixture.fileName).st_mode & 07777, fixture.before.st_mode & 07777);
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
}

/*
 * On a nearly full btrfs, where overwriting needs new blocks that nothing reserves, a file
 * written in place is refused before anything changes where the free space cannot cover
 * that, whether or not a copy of the new text could be made beside it, and written where it
 * can. The file holds 3 MiB and grows by 64 KiB; the room left is as near as filling a file
 * system gets.
 */
void tst_SafeWrite::fullCopyOnWriteDisk_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("room");

    const Setup hardLinked = Setup().sized(3 << 20).hardLinked();
    const Setup unwritableFolder
        = Setup().sized(3 << 20).ownedBy(unprivileged, unprivileged).inFolder(0555).savedByUser();
    QTest::newRow("hard-linked file, room for the copy, not for the overwrite")
        << Setup(hardLinked).onCopyOnWrite(4096) << false;
    QTest::newRow("hard-linked file, room for both") << Setup(hardLinked).onCopyOnWrite(12288) << true;
    QTest::newRow("folder that may not be written, no room for the overwrite")
        << Setup(unwritableFolder).onCopyOnWrite(1024) << false;
    QTest::newRow("folder that may not be written, room for it") << Setup(unwritableFolder).onCopyOnWrite(6144) << true;
}

void tst_SafeWrite::fullCopyOnWriteDisk()
{
    QFETCH(Setup, setup);
    QFETCH(bool, room);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }

    const QByteArray newContents = numberedLines(fixture.oldContents.size() + 65536 + 3).mid(3);
    const SafeWriteResult result = fixture.save(setup, newContents);
    if (room) {
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QVERIFY(TestFiles::read(fixture.fileName) == newContents);
    } else {
        QCOMPARE(result.status, SafeWriteResult::WriteFailed);
        QCOMPARE(result.errorString, QStringLiteral("No space left on device"));
        QCOMPARE(result.keptCopy, QByteArray());
        QVERIFY(TestFiles::read(fixture.fileName) == fixture.oldContents);
    }
    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
}

// Every name in a folder as its exact bytes.
QList<QByteArray> rawEntries(const QString &folder)
{
    QList<QByteArray> names;
    DIR *dir = ::opendir(native(folder).constData());
    while (dir) {
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            break;
        }
        const QByteArray name = entry->d_name;
        if (name != "." && name != "..") {
            names << name;
        }
    }
    if (dir) {
        ::closedir(dir);
    }
    return names;
}

// A name too long for a temporary name is cut before a whole character.
void tst_SafeWrite::temporaryNameKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kept");
    QTest::newRow("three bytes a character") << QString(85, QChar(0x20AC)) << QString(82, QChar(0x20AC));
    const QString face = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("four bytes a character") << face.repeated(63) << face.repeated(61);
}

void tst_SafeWrite::temporaryNameKeepsCharactersWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    QTemporaryDir work;
    const QString fileName = work.filePath(name);
    TestFiles::write(fileName, shortText);
    SafeFileWriter writer(native(fileName));
    QVERIFY(writer.open().ok());
    QList<QByteArray> names = rawEntries(work.path());
    names.removeOne(name.toUtf8());
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first().chopped(6), '.' + kept.toUtf8() + '.');
}

/*
 * A writer told that the name was no link when it was read writes that name's file or none: a
 * name swapped for a link since is a failed write that touches nothing, while a file replaced
 * by another file under the same name (another run saving it) is written. Without being told,
 * a link is followed.
 */
void tst_SafeWrite::fileWrittenIsFileRead_data()
{
    QTest::addColumn<QString>("swap");
    QTest::addColumn<bool>("refuseLink");
    QTest::addColumn<bool>("written");

    QTest::newRow("swapped for a link") << QStringLiteral("link") << true << false;
    QTest::newRow("hard-linked file swapped for a link") << QStringLiteral("link, hard-linked") << true << false;
    QTest::newRow("swapped for a dangling link") << QStringLiteral("dangling link") << true << false;
    QTest::newRow("replaced by another file") << QStringLiteral("file") << true << true;
    QTest::newRow("link, where links are followed") << QStringLiteral("link") << false << true;
}

void tst_SafeWrite::fileWrittenIsFileRead()
{
    QFETCH(QString, swap);
    QFETCH(bool, refuseLink);
    QFETCH(bool, written);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    const QString other = work.filePath(QStringLiteral("other.txt"));
    TestFiles::write(fileName, shortText);
    TestFiles::write(other, shortText);
    if (swap.endsWith(QStringLiteral("hard-linked"))) {
        QCOMPARE(::link(native(fileName).constData(), native(work.filePath(QStringLiteral("b.txt"))).constData()), 0);
    }

    // Read, then swapped before the writer opens.
    QVERIFY(QFile::remove(fileName));
    if (swap == QStringLiteral("file")) {
        TestFiles::write(fileName, shortText);
    } else {
        QVERIFY(QFile::link(
            swap.startsWith(QStringLiteral("dangling")) ? QStringLiteral("gone.txt") : QStringLiteral("other.txt"),
            fileName));
    }
    const QStringList before = TestFiles::entries(work.path());
    SafeFileWriter writer(native(fileName));
    if (refuseLink) {
        writer.refuseLink();
    }
    SafeWriteResult result = writer.open();
    if (result.ok()) {
        writer.write(longText.constData(), longText.size());
        result = writer.commit();
    }
    QCOMPARE(TestFiles::entries(work.path()), before);
    if (!written) {
        QCOMPARE(result.status, SafeWriteResult::WriteFailed);
        QCOMPARE(result.errorString,
            QStringLiteral("The name became a symbolic link after the file was read; nothing was written"));
        QCOMPARE(TestFiles::read(other), shortText);
        QCOMPARE(QFileInfo(fileName).isSymLink(), true);
        return;
    }
    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(TestFiles::read(fileName), longText);
    QCOMPARE(QFileInfo(fileName).isSymLink(), swap == QStringLiteral("link"));
}

namespace
{
// The lock that the test holds on the file, through a descriptor of its own, and what the
// save's flock and open do when they find it held or find no reader: count, let go of the
// lock, tell the test through a pipe.
namespace Holder
{
int lock = -1;
bool letGoWhenRefused = false;
int told = -1;
int refusals = 0;

void refused()
{
    const int error = errno;
    if (refusals++ == 0) {
        if (letGoWhenRefused) {
            ::close(lock);
            lock = -1;
        }
        char byte = 'w';
        if (told >= 0 && ::write(told, &byte, 1) != 1) {
            ::_exit(6);
        }
    }
    errno = error;
}

int flock(int fd, int operation)
{
    const int result = ::flock(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK) {
        refused();
    }
    return result;
}

int openat(int folder, const char *name, int flags, mode_t mode)
{
    const int fd = ::openat(folder, name, flags, mode);
    if (fd < 0 && errno == ENXIO) {
        refused();
    }
    return fd;
}
} // namespace Holder
} // namespace

/*
 * An overwrite in place waits for a lock that another program holds on the file, within the
 * wait limit: one let go of meanwhile lets the save go on, one held past the limit (shortened
 * here) fails it with the file untouched and no temporary file left. A replacement by a
 * rename takes no lock: it leaves the file that the other program holds as it was.
 */
void tst_SafeWrite::lockHeldElsewhere_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("letGo");

    const Setup appendOnly = Setup().withFault(QStringLiteral("append-only folder"));
    QTest::newRow("hard-linked file, held for good") << Setup().hardLinked() << true << false;
    QTest::newRow("hard-linked file, let go of while the save waits") << Setup().hardLinked() << true << true;
    QTest::newRow("gathered for an append-only folder, held for good") << appendOnly << true << false;
    QTest::newRow("gathered for an append-only folder, let go of while the save waits") << appendOnly << true << true;
    QTest::newRow("replaced by rename, held for good") << Setup() << false << false;
}

void tst_SafeWrite::lockHeldElsewhere()
{
    QFETCH(Setup, setup);
    QFETCH(bool, inPlace);
    QFETCH(bool, letGo);
    QTemporaryDir work;
    const Fixture fixture(work, setup);
    if (!fixture.ready) {
        return;
    }
    Holder::lock = ::open(native(fixture.fileName).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(Holder::lock >= 0);
    QCOMPARE(::flock(Holder::lock, LOCK_SH), 0);
    Holder::letGoWhenRefused = letGo;
    Holder::refusals = 0;
    const auto realFlock = WaitLimit::flockCall;
    WaitLimit::flockCall = Holder::flock;
    SafeWriteResult result;
    {
        std::unique_ptr<ShortWaits> shortWaits;
        if (!letGo) {
            shortWaits = std::make_unique<ShortWaits>();
        }
        result = fixture.save(setup, longText);
    }
    WaitLimit::flockCall = realFlock;
    if (Holder::lock >= 0) {
        ::close(Holder::lock);
        Holder::lock = -1;
    }

    QCOMPARE(TestFiles::entries(fixture.folder), fixture.entriesBefore);
    if (letGo || !inPlace) {
        QVERIFY2(result.ok(), qPrintable(result.errorString));
        QCOMPARE(Holder::refusals, letGo ? 1 : 0);
        QCOMPARE(TestFiles::read(fixture.fileName), longText);
        return;
    }
    QVERIFY(Holder::refusals > 0);
    QCOMPARE(result.status, SafeWriteResult::WriteFailed);
    QCOMPARE(result.errorString, QStringLiteral("Another program holds a lock on the file; nothing was written"));
    QVERIFY(result.keptCopy.isEmpty());
    QCOMPARE(TestFiles::read(fixture.fileName), fixture.oldContents);
}

/*
 * A terminating signal ends a wait for another program's lock or for a pipe's reader at once,
 * as the signal says, with the file untouched and the temporary file that holds the new text
 * removed. The child process waits with no limit to speak of, and tells the test once it
 * waits; a signal that had to wait for the limit would leave it running past the test's
 * minute.
 */
void tst_SafeWrite::signalEndsWait_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("SIGINT, lock held elsewhere") << int(SIGINT) << false;
    QTest::newRow("SIGTERM, lock held elsewhere") << int(SIGTERM) << false;
    QTest::newRow("SIGINT, FIFO that nobody reads") << int(SIGINT) << true;
}

void tst_SafeWrite::signalEndsWait()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, pipe);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    if (pipe) {
        QCOMPARE(::mkfifo(native(fileName).constData(), 0644), 0);
    } else {
        TestFiles::write(fileName, shortText);
        QCOMPARE(::link(native(fileName).constData(), native(work.filePath(QStringLiteral("b.txt"))).constData()), 0);
        Holder::lock = ::open(native(fileName).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(Holder::lock >= 0);
        QCOMPARE(::flock(Holder::lock, LOCK_SH), 0);
    }
    const QStringList before = TestFiles::entries(work.path());

    int told[2];
    QCOMPARE(::pipe(told), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(told[0]);
        Holder::told = told[1];
        Holder::letGoWhenRefused = false;
        Holder::refusals = 0;
        WaitLimit::milliseconds = 3600 * 1000;
        WaitLimit::flockCall = Holder::flock;
        safeWriteSystemCalls.openat = Holder::openat;
        SafeFileWriter::removeTemporaryOnTerminatingSignals();
        ::_exit(safeWriteFile(native(fileName), longText).ok() ? 0 : 5);
    }
    ::close(told[1]);
    if (Holder::lock >= 0) {
        ::close(Holder::lock); // the child's copy holds it on
        Holder::lock = -1;
    }
    // The child's end of the pipe goes with it: the end of the pipe is the end of the child.
    const auto toldInTime = [&told](char *byte) {
        pollfd ready = { told[0], POLLIN, 0 };
        return ::poll(&ready, 1, 60000) == 1 && ::read(told[0], byte, 1) >= 0;
    };
    char byte = 0;
    const bool waiting = toldInTime(&byte) && byte == 'w';
    QCOMPARE(::kill(child, waiting ? signalNumber : SIGKILL), 0);
    byte = 0;
    const bool ended = toldInTime(&byte) && byte == 0;
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::close(told[0]);

    QVERIFY2(waiting, "the child did not come to wait");
    QVERIFY2(ended, "the signal did not end the wait");
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), signalNumber);
    QCOMPARE(TestFiles::entries(work.path()), before);
    if (!pipe) {
        QCOMPARE(TestFiles::read(fileName), shortText);
    }
}

/*
 * A file whose whole path is longer than PATH_MAX, reached through the working folder, is
 * written as any other: replaced by a rename, or copied into place where it has another link.
 */
void tst_SafeWrite::longPathReplaced_data()
{
    QTest::addColumn<bool>("hardLinked");
    QTest::newRow("one link") << false;
    QTest::newRow("hard-linked") << true;
}

void tst_SafeWrite::longPathReplaced()
{
    QFETCH(bool, hardLinked);
    QTemporaryDir work;
    const int saved = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(saved >= 0);
    QVERIFY(::chdir(native(work.path()).constData()) == 0);
    const QByteArray level(200, 'd');
    int depth = 0;
    for (; depth < 25; ++depth) {
        QVERIFY(::mkdir(level.constData(), 0755) == 0 && ::chdir(level.constData()) == 0);
    }
    TestFiles::write(QStringLiteral("a.txt"), longText);
    if (hardLinked) {
        QCOMPARE(::link("a.txt", "b.txt"), 0);
    }
    struct stat before;
    QCOMPARE(::stat("a.txt", &before), 0);

    const SafeWriteResult result = safeWriteFile(QByteArray("a.txt"), shortText);
    struct stat after;
    QCOMPARE(::stat("a.txt", &after), 0);
    const QStringList entries = TestFiles::entries(QStringLiteral("."));
    const QByteArray now = TestFiles::read(QStringLiteral("a.txt"));
    // Clean up what QTemporaryDir cannot reach by its long absolute names.
    ::unlink("a.txt");
    ::unlink("b.txt");
    for (; depth > 0; --depth) {
        QVERIFY(::chdir("..") == 0 && ::rmdir(level.constData()) == 0);
    }
    QVERIFY(::fchdir(saved) == 0);
    ::close(saved);

    QVERIFY2(result.ok(), qPrintable(result.errorString));
    QCOMPARE(now, shortText);
    QCOMPARE(after.st_ino == before.st_ino, hardLinked);
    QCOMPARE(entries.size(), hardLinked ? 2 : 1);
}

/*
 * In a process that asked for it, SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary file being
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
    QTest::newRow("SIGPIPE") << int(SIGPIPE) << false;
    QTest::newRow("SIGHUP ignored beforehand") << int(SIGHUP) << true;
}

void tst_SafeWrite::terminatingSignalRemovesTemporary()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ignoredBefore);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    TestFiles::write(fileName, shortText);

    Child child;
    QVERIFY(child.started());
    if (child.inChild()) {
        if (ignoredBefore) {
            std::signal(signalNumber, SIG_IGN);
        }
        SafeFileWriter::removeTemporaryOnTerminatingSignals();
        SafeFileWriter writer(native(fileName));
        if (!writer.open().ok() || !writer.write(longText.constData(), longText.size())) {
            ::_exit(3);
        }
        if (!child.readyThenWait()) {
            ::_exit(4);
        }
        ::_exit(writer.commit().ok() ? 0 : 5);
    }
    QVERIFY2(child.waitUntilReady(), "the child ended before it was ready");
    QCOMPARE(TestFiles::entries(work.path()).size(), 2); // the file and its temporary
    QCOMPARE(::kill(child.pid(), signalNumber), 0);
    // The signal may have ended the child already; one that it ignores lets it go on.
    (void)child.letGoOn();
    const int status = child.status();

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

/*
 * A terminating signal that comes while a file is overwritten in place waits until the file is
 * whole, then ends the process as it says, with no temporary file left. SIGKILL cannot wait:
 * the whole new text is then in the temporary file beside the file. The child process stops
 * inside the overwrite, after its first piece, until the signal has been sent.
 */
void tst_SafeWrite::overwriteStoppedBySignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("way");
    const QString hardLink = QStringLiteral("copied into a hard-linked file");
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP, SIGPIPE }) {
        const QByteArray name = ::sigabbrev_np(signalNumber);
        for (const QString &way : { hardLink, QStringLiteral("copied into place after a refused rename"),
                 QStringLiteral("gathered for an append-only folder") }) {
            QTest::newRow("SIG" + name + ", " + way.toLatin1()) << signalNumber << way;
        }
    }
    QTest::newRow("SIGKILL, copied into a hard-linked file") << int(SIGKILL) << hardLink;
}

void tst_SafeWrite::overwriteStoppedBySignal()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, way);
    QTemporaryDir work;
    const QString fileName = work.filePath(QStringLiteral("a.txt"));
    const QByteArray oldContents = numberedLines(20000);
    const QByteArray newContents = numberedLines(30003).mid(3);
    TestFiles::write(fileName, oldContents);
    if (way.contains(QStringLiteral("hard-linked"))) {
        QCOMPARE(::link(native(fileName).constData(), native(work.filePath(QStringLiteral("b.txt"))).constData()), 0);
    }
    const QStringList before = TestFiles::entries(work.path());

    Child child;
    QVERIFY(child.started());
    if (child.inChild()) {
        Faults::pauseReady = child.readyEnd();
        Faults::pauseProceed = child.proceedEnd();
        Faults::positionedWrites = 0;
        safeWriteSystemCalls.pwrite = Faults::pausingPwrite;
        if (way.contains(QStringLiteral("append-only"))) {
            safeWriteSystemCalls.inodeFlags = Faults::appendOnlyFlags;
        } else if (way.contains(QStringLiteral("rename"))) {
            Faults::renameError = EBUSY; // as for a bind-mounted file
            safeWriteSystemCalls.renameat = Faults::failingRename;
        }
        SafeFileWriter::removeTemporaryOnTerminatingSignals();
        ::_exit(safeWriteFile(native(fileName), newContents).ok() ? 0 : 5);
    }
    QVERIFY2(child.waitUntilReady(), "the child ended before its second write");
    QCOMPARE(::kill(child.pid(), signalNumber), 0);
    if (signalNumber != SIGKILL) {
        QVERIFY(child.letGoOn());
    }
    const int status = child.status();

    QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
    QCOMPARE(WTERMSIG(status), signalNumber);
    const QByteArray now = TestFiles::read(fileName);
    if (signalNumber != SIGKILL) {
        QVERIFY(now == newContents);
        QCOMPARE(TestFiles::entries(work.path()), before);
        return;
    }
    QVERIFY(now != oldContents && now != newContents); // stopped in the middle
    QStringList added = TestFiles::entries(work.path());
    for (const QString &entry : before) {
        added.removeOne(entry);
    }
    QCOMPARE(added.size(), 1);
    QVERIFY(TestFiles::read(work.filePath(added.first())) == newContents);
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
