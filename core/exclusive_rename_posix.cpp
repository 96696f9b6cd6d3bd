#include "core/exclusive_rename_posix.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int LinkWithoutReplacing(const char* from, const char* to) {
    if (link(from, to) == 0) {
        unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP) return -1;
    // A file system without hard links (FAT): the name is asked for just before the rename,
    // the closest it allows.
    struct stat info;
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

int RenameWithoutReplacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Some file systems (and older kernels) refuse the flag rather than the rename.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
        return LinkWithoutReplacing(from, to);
    }
    return -1;
}
