/*
 * Gathers system calls in one table of function pointers, through which the save code makes them;
 * the table is not const, so an entry can be replaced.
 */
#include "safewrite_p.h"

#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// openat() is variadic, so its own address does not fit a pointer type with a fixed mode
// parameter.
int systemOpenat(int folder, const char *name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

int systemFallocate(int fd, int mode, off_t offset, off_t length)
{
    return ::fallocate(fd, mode, offset, length);
}

int systemInodeFlags(int fd, unsigned int *flags)
{
    int value = 0; // the kernel reads and writes an int, whatever the name says
    const int result = ::ioctl(fd, FS_IOC_GETFLAGS, &value);
    *flags = unsigned(value);
    return result;
}

} // namespace

// Filled by position: the order must follow the struct's members.
SafeWriteSystemCalls safeWriteSystemCalls = {
    systemOpenat,
    ::write,
    ::pwrite,
    ::pread,
    systemFallocate,
    ::fstatfs,
    ::ftruncate,
    ::fsync,
    ::renameat,
    ::fchown,
    ::fchmod,
    ::fsetxattr,
    systemInodeFlags,
};
