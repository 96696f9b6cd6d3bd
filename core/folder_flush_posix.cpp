// syncfs() for each file system that a folder's temporaries are on (Linux); elsewhere each
// temporary keeps its own fsync.
#include "core/folder_flush.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "core/files.h"

namespace {

// syncfs() reports a failed write-back of the file system only from Linux 5.8 on; before
// that it succeeds whatever happened, and only each file's fsync would tell.
constexpr int kSyncfsReportsErrorsMajor = 5;
constexpr int kSyncfsReportsErrorsMinor = 8;

bool SyncfsReportsErrors() {
#ifdef __linux__
    static const bool reports = [] {
        struct utsname system;
        int major = 0, minor = 0;
        if (uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2) {
            return false;
        }
        return major > kSyncfsReportsErrorsMajor ||
               (major == kSyncfsReportsErrorsMajor && minor >= kSyncfsReportsErrorsMinor);
    }();
    return reports;
#else
    return false;
#endif
}

int SyncFileSystem(SystemFile file) {
#ifdef __linux__
    return syncfs(static_cast<int>(file)) == 0 ? 0 : errno;
#else
    (void)file;  // never taken there: SyncfsReportsErrors
    return 0;
#endif
}

std::string FolderOf(const std::string& name) {
    std::string folder = std::filesystem::path(name).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

FolderFlush::~FolderFlush() {
    for (const FileSystem& fileSystem : FileSystems) close(static_cast<int>(fileSystem.File));
}

void FolderFlush::Take(OutputTemporary& temporary) {
    if (!SyncfsReportsErrors() || temporary.File == kNoSystemFile) return;
    const int descriptor = static_cast<int>(temporary.File);
    struct stat info;
    if (fstat(descriptor, &info) != 0) return;  // it writes itself out, then
    const auto device = static_cast<uint64_t>(info.st_dev);
    for (const FileSystem& fileSystem : FileSystems) {
        if (fileSystem.Device == device) {
            temporary.WrittenOutLater = true;
            return;
        }
    }
    // A copy of the temporary's own descriptor: opened before any of the folder's bytes were
    // written, so syncfs reports every failed write-back since.
    const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return;
    FileSystems.push_back({device, copy, FolderOf(temporary.TargetName)});
    temporary.WrittenOutLater = true;
}

void FolderFlush::WriteOut() {
    for (const FileSystem& fileSystem : FileSystems) {
        if (int error = SyncFileSystem(fileSystem.File); error != 0) {
            ThrowFileError("write", fileSystem.Folder, error);
        }
    }
}
