#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/temporaries.h"
#include "text/cp866.h"

void ThrowFileError(std::string_view action, std::string_view name, int error) {
    ThrowFileFailure(action, name, std::strerror(error));
}

void ThrowFileFailure(std::string_view action, std::string_view name, std::string_view reason) {
    std::string message = "Cannot ";
    message += action;
    message += ' ';
    message += FileNameToText(name);
    message += ": ";
    message += reason;
    throw FileError(message);
}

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

AlignedBuffer::AlignedBuffer(size_t size) : Length(size) {
    constexpr size_t kAlignment = 4096;
    size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    Memory.reset(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, rounded)));
    if (!Memory) throw std::bad_alloc();
}

void AlignedBuffer::Free::operator()(uint8_t* p) const { std::free(p); }

// ---- input ----

namespace {

constexpr std::string_view kNotRegular = "it is not a regular file";

void ThrowIfNotRegular(const struct stat& info, std::string_view action, std::string_view name) {
    if (S_ISDIR(info.st_mode)) ThrowFileError(action, name, EISDIR);
    if (!S_ISREG(info.st_mode)) ThrowFileFailure(action, name, kNotRegular);
}

}  // namespace

InputFile::InputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), BlockSize(blockSize), Buffer(kBlockStart + blockSize) {
    // Asked before the open, which would wait for a FIFO's writer or wake a device.
    struct stat info;
    if (stat(FileName.c_str(), &info) != 0) ThrowFileError("open", FileName, errno);
    ThrowIfNotRegular(info, "open", FileName);
    // Without waiting, should the name lead to a FIFO by now.
    Descriptor = open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Descriptor < 0) ThrowFileError("open", FileName, errno);
    try {
        if (fstat(Descriptor, &info) != 0) ThrowFileError("open", FileName, errno);
        ThrowIfNotRegular(info, "open", FileName);
    } catch (const FileError&) {
        close(Descriptor);
        throw;
    }
    fcntl(Descriptor, F_SETFL, fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
    FileSize = static_cast<uint64_t>(info.st_size);
}

InputFile::~InputFile() {
    if (Descriptor >= 0) close(Descriptor);
}

bool InputFile::Refill() {
    if (Filled > kBlockStart) Buffer[kBlockStart - 1] = Buffer[Filled - 1];
    BlockOffset += Filled - kBlockStart;
    At = Filled = kBlockStart;
    for (;;) {
        ssize_t got = read(Descriptor, &Buffer[kBlockStart], BlockSize);
        if (got > 0) {
            Filled = kBlockStart + static_cast<size_t>(got);
            return true;
        }
        if (got == 0) return false;
        if (errno != EINTR) ThrowFileError("read", FileName, errno);
    }
}

size_t InputFile::Read(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (At == Filled && count - done >= BlockSize) {
            // A large read goes straight to the caller, past the buffer.
            size_t got = ReadDirect(out + done, count - done);
            if (got == 0) break;
            done += got;
            continue;
        }
        if (At == Filled && !Refill()) break;
        size_t part = std::min(count - done, Filled - At);
        std::memcpy(out + done, &Buffer[At], part);
        At += part;
        done += part;
    }
    return done;
}

size_t InputFile::ReadDirect(uint8_t* out, size_t count) {
    for (;;) {
        ssize_t got = read(Descriptor, out, count);
        if (got > 0) {
            // The buffer stays empty at the new position, keeping the last byte for StepBack.
            BlockOffset += Filled - kBlockStart + static_cast<size_t>(got);
            Buffer[kBlockStart - 1] = out[got - 1];
            At = Filled = kBlockStart;
            return static_cast<size_t>(got);
        }
        if (got == 0) return 0;
        if (errno != EINTR) ThrowFileError("read", FileName, errno);
    }
}

void InputFile::StepBack() {
    if (Position() > 0 && At >= kBlockStart) --At;
}

// ---- output ----

namespace {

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

}  // namespace

OutputFile::OutputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), Buffer(blockSize), Capacity(blockSize) {
    TargetName = LinkedName(FileName);
    // A new file gets the mode of a newly created file, a replaced one keeps its own.
    mode_t mask = umask(0);
    umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat info;
    if (stat(TargetName.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) ThrowFileError("write", FileName, EISDIR);
        if (!S_ISREG(info.st_mode)) ThrowFileFailure("replace", FileName, kNotRegular);
        if (IsReadOnly(TargetName, info)) ThrowFileFailure("replace", FileName, "it is read-only");
        mode = info.st_mode & 0777;
    }
    // A short name of its own, so that a target of any length the system takes has room.
    TempName = DirectoryPart(TargetName) + ".tapirex-XXXXXX";
    int error = 0;
    {
        EndingSignalsHeld held;
        Descriptor = mkostemp(TempName.data(), O_CLOEXEC);
        error = errno;
        if (Descriptor >= 0) TemporarySlot = EnterTemporary(TempName.c_str());
    }
    if (Descriptor < 0) ThrowFileError("create", FileName, error);
    fchmod(Descriptor, mode);  // mkstemp makes the file private
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (Descriptor < 0) return;
    close(Descriptor);
    Descriptor = -1;
    unlink(TempName.c_str());
    LeaveTemporary(TemporarySlot);
    TemporarySlot = -1;
}

void OutputFile::Flush() {
    WriteOut(Buffer.Data(), Used);
    Used = 0;
}

void OutputFile::WriteOut(const uint8_t* data, size_t left) {
    while (left > 0) {
        ssize_t put = write(Descriptor, data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("write", FileName, errno);
        }
        data += put;
        left -= static_cast<size_t>(put);
    }
}

void OutputFile::WriteSlow(const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    if (size >= Capacity) {
        // A large block goes straight out, past the buffer.
        Flush();
        WriteOut(bytes, size);
        return;
    }
    while (size > 0) {
        if (Used == Capacity) Flush();
        size_t part = std::min(size, Capacity - Used);
        std::memcpy(&Buffer[Used], bytes, part);
        Used += part;
        bytes += part;
        size -= part;
    }
}

void OutputFile::WriteZeros(size_t count) {
    while (count > 0) {
        if (Used == Capacity) Flush();
        size_t part = std::min(count, Capacity - Used);
        std::memset(&Buffer[Used], 0, part);
        Used += part;
        count -= part;
    }
}

void OutputFile::Overwrite(uint64_t offset, const void* data, size_t size) {
    Flush();
    auto bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        ssize_t put = pwrite(Descriptor, bytes, size, static_cast<off_t>(offset));
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("write", FileName, errno);
        }
        bytes += put;
        offset += static_cast<uint64_t>(put);
        size -= static_cast<size_t>(put);
    }
}

void OutputFile::Commit() {
    if (Committed) return;
    Flush();
    int descriptor = Descriptor;
    Descriptor = -1;
    int error = 0;
    if (close(descriptor) != 0 || rename(TempName.c_str(), TargetName.c_str()) != 0) {
        error = errno;
        unlink(TempName.c_str());
    }
    LeaveTemporary(TemporarySlot);
    TemporarySlot = -1;
    if (error != 0) ThrowFileError("write", FileName, error);
    Committed = true;
}
