// The POSIX side of core/files: descriptors, stat and rename.
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/exclusive_rename_posix.h"
#include "core/files.h"
#include "core/folder_flush.h"
#include "core/folder_paths.h"
#include "core/system_files.h"
#include "core/temporaries.h"

namespace {

constexpr std::string_view kNotRegular = "it is not a regular file";

void ThrowIfNotRegular(const struct stat& info, std::string_view action, std::string_view name) {
    if (S_ISDIR(info.st_mode)) ThrowFileError(action, name, EISDIR);
    if (!S_ISREG(info.st_mode)) ThrowFileFailure(action, name, kNotRegular);
}

int Descriptor(SystemFile file) { return static_cast<int>(file); }

// The directory part of a name with its final '/', or nothing for a name in the current one.
std::string DirectoryPart(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The name that `name` leads to through its symbolic links, as the system follows them: a
// relative link from the directory of the link. A link to a missing file leads to that
// missing name, which is then created.
std::string LinkedName(const std::string& name) {
    constexpr int kMostLinks = 40;  // as the system's own limit
    std::string path = name;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        if (links == kMostLinks) ThrowFileError("write", name, ELOOP);
        std::string target(static_cast<size_t>(info.st_size) + 1, '\0');
        for (;;) {
            ssize_t length = readlink(path.c_str(), target.data(), target.size());
            if (length < 0) ThrowFileError("write", name, errno);
            if (static_cast<size_t>(length) < target.size()) {
                target.resize(static_cast<size_t>(length));
                break;
            }
            target.resize(target.size() * 2);  // the link changed meanwhile
        }
        path = target.starts_with('/') ? target : DirectoryPart(path) + target;
    }
}

// Whether the user may not write the file: no write permission for them, or none for anyone
// (root may write it, but the file says it is to be kept as it is).
bool IsReadOnly(const std::string& name, const struct stat& info) {
    if ((info.st_mode & 0222) == 0) return true;
    return faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EPERM);
}

// The process's umask, read once: reading it sets it, which two threads at once would spoil.
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        mode_t value = umask(0);
        umask(value);
        return value;
    }();
    return mask;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool FileExists(const std::string& name) {
    struct stat info;
    return lstat(name.c_str(), &info) == 0;
}

const char* const kPathSeparators = "/";
const PathRules kSystemPathRules = PathRules::Posix;

void MakeDirectory(const std::string& name) {
    if (mkdir(name.c_str(), 0777) == 0) return;
    const int error = errno;
    struct stat info;
    if (error == EEXIST && stat(name.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        ThrowFileError("create", name, ENOTDIR);
    }
    ThrowFileError("create", name, error);
}

SystemFile OpenInputFile(const std::string& name, uint64_t& size) {
    // Asked before the open, which would wait for a FIFO's writer or wake a device.
    struct stat info;
    if (stat(name.c_str(), &info) != 0) ThrowFileError("open", name, errno);
    ThrowIfNotRegular(info, "open", name);
    // Without waiting, should the name lead to a FIFO by now.
    int descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) ThrowFileError("open", name, errno);
    try {
        if (fstat(descriptor, &info) != 0) ThrowFileError("open", name, errno);
        ThrowIfNotRegular(info, "open", name);
    } catch (const FileError&) {
        close(descriptor);
        throw;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<uint64_t>(info.st_size);
    return descriptor;
}

size_t ReadFromFile(SystemFile file, uint8_t* out, size_t count, const std::string& name) {
    for (;;) {
        ssize_t got = read(Descriptor(file), out, count);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) ThrowFileError("read", name, errno);
    }
}

void WriteToFile(SystemFile file, const uint8_t* data, size_t left, const std::string& name) {
    while (left > 0) {
        ssize_t put = write(Descriptor(file), data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("write", name, errno);
        }
        data += put;
        left -= static_cast<size_t>(put);
    }
}

void WriteToFileAt(SystemFile file, uint64_t offset, const uint8_t* data, size_t size,
                   const std::string& name) {
    while (size > 0) {
        ssize_t put = pwrite(Descriptor(file), data, size, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("write", name, errno);
        }
        data += put;
        offset += static_cast<uint64_t>(put);
        size -= static_cast<size_t>(put);
    }
}

void CloseFile(SystemFile file) { close(Descriptor(file)); }

void CheckOutputTarget(const std::string& name, OutputPlace place) {
    const std::string target = place.FollowLinks ? LinkedName(name) : name;
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) return;
    // A link in a folder's place is replaced itself, whatever it leads to.
    if (S_ISLNK(info.st_mode)) return;
    if (S_ISDIR(info.st_mode)) ThrowFileError("write", name, EISDIR);
    if (!S_ISREG(info.st_mode)) ThrowFileFailure("replace", name, kNotRegular);
    if (IsReadOnly(target, info)) ThrowFileFailure("replace", name, "it is read-only");
}

OutputTemporary CreateOutputTemporary(const std::string& name, OutputPlace place) {
    CheckOutputTarget(name, place);
    OutputTemporary temporary;
    temporary.TargetName = place.FollowLinks ? LinkedName(name) : name;
    temporary.MayReplace = place.MayReplace;
    // A new file gets the mode of a newly created file, a replaced one keeps its own.
    mode_t mode = 0666 & ~ProcessUmask();
    struct stat info;
    if (lstat(temporary.TargetName.c_str(), &info) == 0) {
        temporary.Replaces = true;
        if (S_ISREG(info.st_mode)) mode = info.st_mode & 0777;
    }
    // A short name of its own, so that a target of any length the system takes has room.
    // mkostemp creates it exclusively: a link planted under that name is never followed.
    temporary.TempName = DirectoryPart(temporary.TargetName) + ".tapirex-XXXXXX";
    int descriptor = -1;
    int error = 0;
    {
        EndingSignalsHeld held;
        descriptor = mkostemp(temporary.TempName.data(), O_CLOEXEC);
        error = errno;
        if (descriptor >= 0) temporary.Slot = EnterTemporary(temporary.TempName.c_str());
    }
    if (descriptor < 0) ThrowFileError("create", name, error);
    fchmod(descriptor, mode);  // mkstemp makes the file private
    temporary.File = descriptor;
    if (place.Flush != nullptr) place.Flush->Take(temporary);
    return temporary;
}

int FinishTemporary(OutputTemporary& temporary) {
    if (temporary.File == kNoSystemFile) return 0;
    int descriptor = Descriptor(temporary.File);
    temporary.File = kNoSystemFile;
    int error = 0;
    if (!temporary.WrittenOutLater && fsync(descriptor) != 0) error = errno;
    if (close(descriptor) != 0 && error == 0) error = errno;
    if (error != 0) unlink(temporary.TempName.c_str());
    return error;
}

int PutTemporaryInPlace(OutputTemporary& temporary) {
    const char* from = temporary.TempName.c_str();
    const char* to = temporary.TargetName.c_str();
    if (temporary.MayReplace ? rename(from, to) == 0 : RenameWithoutReplacing(from, to) == 0) {
        return 0;
    }
    int error = errno;
    unlink(from);
    return error;
}

void RemoveOutputFile(const std::string& name) { unlink(name.c_str()); }

void SyncFolderOf(const std::string& name) {
    const std::string folder = DirectoryPart(name);
    int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);  // the files are whole already; this only makes their names durable
    close(descriptor);
}

void RemoveOutputTemporary(OutputTemporary& temporary) {
    if (temporary.File != kNoSystemFile) close(Descriptor(temporary.File));
    temporary.File = kNoSystemFile;
    unlink(temporary.TempName.c_str());
}
