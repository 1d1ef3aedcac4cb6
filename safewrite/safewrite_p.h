#ifndef SAFEWRITE_P_H
#define SAFEWRITE_P_H

#include <cerrno>

#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>

// The system calls that open, write, sync and replace files; a table so that a test can fail one on demand.
struct SafeWriteSystemCalls
{
    int (*openat)(int folder, const char *name, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *data, size_t size);
    ssize_t (*pwrite)(int fd, const void *data, size_t size, off_t offset);
    ssize_t (*pread)(int fd, void *data, size_t size, off_t offset);
    int (*fallocate)(int fd, int mode, off_t offset, off_t length);
    int (*fstatfs)(int fd, struct statfs *fileSystem);
    int (*ftruncate)(int fd, off_t length);
    int (*fsync)(int fd);
    int (*renameat)(int fromFolder, const char *from, int toFolder, const char *to);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsetxattr)(int fd, const char *name, const void *value, size_t size, int flags);
    // The inode flags of a file or folder (FS_IOC_GETFLAGS): FS_APPEND_FL among them.
    int (*inodeFlags)(int fd, unsigned int *flags);
};

extern SafeWriteSystemCalls safeWriteSystemCalls;

// Closes a descriptor, if open, keeping errno for the failure being reported.
inline void closeKeepingErrno(int &fd)
{
    if (fd >= 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = -1;
    }
}

#endif
