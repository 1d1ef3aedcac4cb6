#ifndef SAVEFIXTURES_H
#define SAVEFIXTURES_H

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// What the saving tests set up around a file: another user, mounts, extended attributes.
namespace SaveFixtures
{

inline QByteArray native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

// Fills a file system until it takes no more data.
inline void fillUp(const QString &fileName)
{
    QFile filler(fileName);
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
    for (qint64 size = 512; size > 0; size /= 2) {
        while (filler.write(block.constData(), size) == size) { }
    }
}

// A pwrite() for the safe save's table of system calls: each write at a position moves at most
// 1000 bytes, and the one at 1000 fails with ENOSPC, as on a full copy-on-write file system. An
// overwrite in place of a file larger than that fails after its first old bytes changed.
inline ssize_t overwriteFailingAt1000(int fd, const void *data, size_t size, off_t offset)
{
    if (offset == 1000) {
        errno = ENOSPC;
        return -1;
    }
    return ::pwrite(fd, data, std::min<size_t>(size, 1000), offset);
}

inline uid_t unprivilegedUser()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

inline gid_t unprivilegedGroup()
{
    const group *entry = ::getgrnam("nogroup");
    return entry ? entry->gr_gid : gid_t(65534);
}

/*
 * Makes this process act as the user "nobody" (group "nogroup", with only the given
 * supplementary groups) until destroyed. Only the effective IDs change, so root comes back
 * afterwards; glibc applies the change to every thread. Needs root: `active` says whether it
 * took effect.
 */
class ActingAsUser
{
public:
    explicit ActingAsUser(const QVector<gid_t> &groups = {})
    {
        if (::geteuid() != 0) {
            return;
        }
        savedGroupCount = ::getgroups(int(sizeof(savedGroups) / sizeof(savedGroups[0])), savedGroups);
        active = savedGroupCount >= 0 && ::setgroups(size_t(groups.size()), groups.constData()) == 0
            && ::setegid(unprivilegedGroup()) == 0 && ::seteuid(unprivilegedUser()) == 0;
    }
    ~ActingAsUser()
    {
        // The rest of the test run would go on without root's rights and fail far from here.
        if (savedGroupCount >= 0
            && (::seteuid(0) != 0 || ::setegid(0) != 0 || ::setgroups(size_t(savedGroupCount), savedGroups) != 0)) {
            qFatal("cannot act as root again: %s", std::strerror(errno));
        }
    }
    ActingAsUser(const ActingAsUser &) = delete;
    ActingAsUser &operator=(const ActingAsUser &) = delete;

    bool active = false;

private:
    gid_t savedGroups[64] = {};
    int savedGroupCount = -1;
};

// Whether the unprivileged user may reach into the folder: a private TMPDIR or build folder
// keeps it out, and the rows that need it are then skipped.
inline bool reachableByUnprivilegedUser(const QString &folder)
{
    const ActingAsUser user;
    return user.active && ::access(native(folder).constData(), X_OK) == 0;
}

/*
 * Gives this process (its main thread, and every program it starts from there) mounts of its
 * own, so that a test may mount a small file system or bind a file without touching the
 * machine's. Returns an empty string on success, else why the kernel refused.
 */
inline QString enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return {};
}

// Runs a command to its end; an empty string when it succeeded, else why not.
inline QString run(const QStringList &command)
{
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString why = process.error() == QProcess::FailedToStart
            ? command.first() + QStringLiteral(" is missing")
            : QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return command.first() + QStringLiteral(": ") + why;
    }
    return {};
}

// A mount that goes away with the object: a tmpfs with the given options, or a file bound
// over another.
class Mount
{
public:
    static Mount tmpfs(const QString &directory, const QByteArray &options)
    {
        return Mount(directory, ::mount("tmpfs", native(directory).constData(), "tmpfs", 0, options.constData()));
    }
    /*
     * A file system made with `mkfs` (and its arguments) in an image file of `megabytes`,
     * mounted through a loop device. The error says why that could not be done here.
     */
    static Mount loopImage(const QString &image, const QString &directory, const QStringList &mkfs, int megabytes)
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20)) {
            return Mount(directory, file.errorString());
        }
        file.close();
        for (const QStringList &command : { mkfs + QStringList { image },
                 QStringList {
                     QStringLiteral("mount"), QStringLiteral("-o"), QStringLiteral("loop"), image, directory } }) {
            const QString why = run(command);
            if (!why.isEmpty()) {
                return Mount(command.first() == QStringLiteral("mount") ? QString() : directory, why);
            }
        }
        return Mount(directory, QString());
    }
    static Mount bind(const QString &source, const QString &target)
    {
        return Mount(
            target, ::mount(native(source).constData(), native(target).constData(), nullptr, MS_BIND, nullptr));
    }
    Mount(Mount &&other) noexcept : point(other.point), error(other.error) { other.point.clear(); }
    ~Mount()
    {
        if (!point.isEmpty() && error.isEmpty()) {
            ::umount2(native(point).constData(), MNT_DETACH);
        }
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
    Mount &operator=(Mount &&) = delete;

    bool ok() const { return error.isEmpty(); }

    QString point;
    QString error;

private:
    Mount(const QString &where, int result)
        : point(where), error(result == 0 ? QString() : QString::fromLocal8Bit(std::strerror(errno)))
    { }
    Mount(const QString &where, const QString &why) : point(where), error(why) { }
};

// Every extended attribute of a file, name to value: shows an ACL or a user attribute lost.
inline QMap<QByteArray, QByteArray> attributes(const QString &fileName)
{
    QMap<QByteArray, QByteArray> values;
    const QByteArray path = native(fileName);
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(path.constData(), names.data(), size_t(names.size()));
    for (const QByteArray &name : names.left(qsizetype(std::max<ssize_t>(size, 0))).split('\0')) {
        if (name.isEmpty()) {
            continue;
        }
        QByteArray value(4096, '\0');
        const ssize_t length = ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        values.insert(name, value.left(qsizetype(std::max<ssize_t>(length, 0))));
    }
    return values;
}

inline bool setAttribute(const QString &fileName, const char *name, const QByteArray &value)
{
    return ::setxattr(native(fileName).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

/*
 * The access ACL "user::rw-, user:UID:r--, group::r--, mask::r--, other::---" in the form the
 * kernel keeps it as the attribute system.posix_acl_access (little-endian; version 2, then
 * tag, permissions and ID for each entry, in the order of the tags).
 */
inline QByteArray readOnlyAclFor(uid_t user)
{
    QByteArray acl;
    const auto add32 = [&acl](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8) {
            acl.append(char((value >> shift) & 0xff));
        }
    };
    const auto entry = [&acl, &add32](quint16 tag, quint16 permissions, quint32 id) {
        acl.append(char(tag & 0xff)).append(char(tag >> 8));
        acl.append(char(permissions & 0xff)).append(char(permissions >> 8));
        add32(id);
    };
    const quint32 none = 0xffffffff;
    add32(2);
    entry(0x01, 6, none); // user::rw-
    entry(0x02, 4, quint32(user)); // user:UID:r--
    entry(0x04, 4, none); // group::r--
    entry(0x10, 4, none); // mask::r--
    entry(0x20, 0, none); // other::---
    return acl;
}

} // namespace SaveFixtures

#endif
