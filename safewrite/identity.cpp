#include "identity_p.h"
#include "safewrite_p.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace
{

// The names of a file's extended attributes; false when they cannot be read. A file system
// without extended attributes has none.
bool attributeNames(int fd, std::vector<QByteArray> *names)
{
    names->clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP;
        }
        QByteArray list(qsizetype(size), '\0');
        const ssize_t got = size > 0 ? ::flistxattr(fd, list.data(), size_t(size)) : 0;
        if (got < 0) {
            if (errno == ERANGE) {
                continue; // grew meanwhile
            }
            return false;
        }
        for (const QByteArray &name : list.left(qsizetype(got)).split('\0')) {
            if (!name.isEmpty()) {
                names->push_back(name);
            }
        }
        return true;
    }
}

constexpr char capabilityAttribute[] = "security.capability";

bool attributeValue(int fd, const QByteArray &name, QByteArray *value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) {
            return false;
        }
        value->resize(qsizetype(size));
        const ssize_t got = size > 0 ? ::fgetxattr(fd, name.constData(), value->data(), size_t(size)) : 0;
        if (got < 0) {
            if (errno == ERANGE) {
                continue;
            }
            return false;
        }
        value->resize(qsizetype(got));
        return true;
    }
}

/*
 * Gives `to` exactly the extended attributes of `from`: POSIX ACLs are the attributes
 * system.posix_acl_access and system.posix_acl_default, so copying the raw attributes with
 * the system calls carries them bit for bit along with user.*, security.* and the rest, with
 * no library and no configuration deciding what to skip. Attributes that the new file got
 * from its directory (an inherited default ACL) and the old one lacks are removed. Any that
 * cannot be read or set makes the copy fail, and the file is then written in place.
 */
bool copyAttributes(int from, int to)
{
    std::vector<QByteArray> wanted;
    std::vector<QByteArray> present;
    if (!attributeNames(from, &wanted) || !attributeNames(to, &present)) {
        return false;
    }
    for (const QByteArray &name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() && ::fremovexattr(to, name.constData()) != 0
            && errno != ENODATA) {
            return false;
        }
    }
    QByteArray value;
    for (const QByteArray &name : wanted) {
        if (!attributeValue(from, name, &value)
            || safeWriteSystemCalls.fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace Identity
{

/*
 * Makes `to` carry what `from` has: owner and group, then the
 * attributes, then the mode (changing the owner clears set-user-ID bits, and the mode sets an
 * ACL's mask to the group bits, which an ACL's file already has as its mask). False when any
 * of it could not be given, as for an unprivileged user who may not hand a file to another
 * owner or to a group that is not theirs, or a set-group-ID bit that the system drops.
 */
bool carry(int to, int from, const struct stat &status)
{
    struct stat now;
    if (::fstat(to, &now) != 0) {
        return false;
    }
    if ((now.st_uid != status.st_uid || now.st_gid != status.st_gid)
        && safeWriteSystemCalls.fchown(to, status.st_uid, status.st_gid) != 0) {
        return false;
    }
    if (!copyAttributes(from, to) || safeWriteSystemCalls.fchmod(to, status.st_mode & 07777) != 0
        || ::fstat(to, &now) != 0) {
        return false;
    }
    return now.st_uid == status.st_uid && now.st_gid == status.st_gid
        && (now.st_mode & 07777) == (status.st_mode & 07777);
}

WriteClears::WriteClears(int fd, const struct stat &status) : setIdBits(status.st_mode & (S_ISUID | S_ISGID))
{
    if (!attributeValue(fd, capabilityAttribute, &capability)) {
        capability.clear();
    }
}

/*
 * The capability goes back only where it is gone, as the kernel drops it on every write; the
 * set-ID bits only where they were set before the write and are clear now, onto the mode as
 * it is now. Setting a capability takes CAP_SETFCAP, giving set-ID bits back the owner or
 * CAP_FOWNER: for anyone else they stay cleared, as the system decides for every write.
 */
void WriteClears::giveBack(int fd) const
{
    QByteArray now;
    if (!capability.isEmpty() && !attributeValue(fd, capabilityAttribute, &now)) {
        (void)safeWriteSystemCalls.fsetxattr(
            fd, capabilityAttribute, capability.constData(), size_t(capability.size()), 0);
    }
    struct stat status;
    if (setIdBits != 0 && ::fstat(fd, &status) == 0 && (setIdBits & ~status.st_mode) != 0) {
        (void)safeWriteSystemCalls.fchmod(fd, (status.st_mode & 07777) | setIdBits);
    }
}

/*
 * The copy is the file's text, so it goes to the file's owner and group: root hands it over,
 * a member of the file's group gives it that group, and otherwise it stays the saver's. It is
 * never for others, whatever the file allows them, since it lies beside the file under a name
 * nobody expects, and never executable or set-ID. Its owner gets no more than the file gives
 * its owner (a saver who keeps it gets read and write), its group no more than the file gives
 * its group; a file with an access ACL gives its group nothing here, as its group bits are
 * then the ACL's mask, not what the owning group may do.
 */
void shareCopy(int copy, int file)
{
    struct stat status;
    struct stat mine;
    if (::fstat(file, &status) != 0 || ::fstat(copy, &mine) != 0) {
        return;
    }
    if ((mine.st_uid != status.st_uid || mine.st_gid != status.st_gid)
        && safeWriteSystemCalls.fchown(copy, status.st_uid, status.st_gid) != 0) {
        (void)safeWriteSystemCalls.fchown(copy, uid_t(-1), status.st_gid);
    }
    if (::fstat(copy, &mine) != 0) {
        return;
    }
    mode_t mode = mine.st_uid == status.st_uid ? status.st_mode & 0600 : 0600;
    if (mine.st_gid == status.st_gid && ::fgetxattr(file, "system.posix_acl_access", nullptr, 0) < 0) {
        mode |= status.st_mode & 0060;
    }
    (void)safeWriteSystemCalls.fchmod(copy, mode);
}

} // namespace Identity
