#include "app/files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/cp866.h"

void ThrowFileError(std::string_view action, std::string_view name, int error) {
    std::string message = "Cannot ";
    message += action;
    message += ' ';
    message += FileNameToText(name);
    message += ": ";
    message += std::strerror(error);
    throw FileError(message);
}

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// ---- input ----

InputFile::InputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), Buffer(blockSize + 1) {
    Descriptor = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0) ThrowFileError("open", FileName, errno);
    struct stat info;
    if (fstat(Descriptor, &info) != 0) {
        int error = errno;
        close(Descriptor);
        ThrowFileError("open", FileName, error);
    }
    if (S_ISDIR(info.st_mode)) {
        close(Descriptor);
        ThrowFileError("open", FileName, EISDIR);
    }
    FileSize = static_cast<uint64_t>(info.st_size);
}

InputFile::~InputFile() {
    if (Descriptor >= 0) close(Descriptor);
}

bool InputFile::Refill() {
    if (Filled > 1) Buffer[0] = Buffer[Filled - 1];
    BlockOffset += Filled - 1;
    At = Filled = 1;
    for (;;) {
        ssize_t got = read(Descriptor, &Buffer[1], Buffer.size() - 1);
        if (got > 0) {
            Filled = 1 + static_cast<size_t>(got);
            return true;
        }
        if (got == 0) return false;
        if (errno != EINTR) ThrowFileError("read", FileName, errno);
    }
}

size_t InputFile::Read(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (At == Filled && !Refill()) break;
        size_t part = std::min(count - done, Filled - At);
        std::memcpy(out + done, &Buffer[At], part);
        At += part;
        done += part;
    }
    return done;
}

void InputFile::StepBack() {
    if (Position() > 0 && At > 0) --At;
}

// ---- output ----

OutputFile::OutputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), Buffer(blockSize), Capacity(blockSize) {
    TempName = FileName + ".XXXXXX";
    Descriptor = mkstemp(TempName.data());
    if (Descriptor < 0) ThrowFileError("create", FileName, errno);
    // mkstemp makes the file private; give it the mode a newly created file would get.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(Descriptor, 0666 & ~mask);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (Descriptor < 0) return;
    close(Descriptor);
    Descriptor = -1;
    unlink(TempName.c_str());
}

void OutputFile::Flush() {
    const uint8_t* data = Buffer.data();
    size_t left = Used;
    while (left > 0) {
        ssize_t put = write(Descriptor, data, left);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowFileError("write", FileName, errno);
        }
        data += put;
        left -= static_cast<size_t>(put);
    }
    Used = 0;
}

void OutputFile::WriteSlow(const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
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

void OutputFile::Commit() {
    Flush();
    int descriptor = Descriptor;
    Descriptor = -1;
    if (close(descriptor) != 0) {
        int error = errno;
        unlink(TempName.c_str());
        ThrowFileError("write", FileName, error);
    }
    if (rename(TempName.c_str(), FileName.c_str()) != 0) {
        int error = errno;
        unlink(TempName.c_str());
        ThrowFileError("write", FileName, error);
    }
}
