#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/cp866.h"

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

AlignedBuffer::AlignedBuffer(size_t size) : Length(size) {
    constexpr size_t kAlignment = 4096;
    size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    Memory.reset(static_cast<uint8_t*>(std::aligned_alloc(kAlignment, rounded)));
    if (!Memory) throw std::bad_alloc();
}

void AlignedBuffer::Free::operator()(uint8_t* p) const { std::free(p); }

// ---- input ----

InputFile::InputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), BlockSize(blockSize), Buffer(kBlockStart + blockSize) {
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
    Committed = true;
}
