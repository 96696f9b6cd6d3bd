// All file access of the steps: buffered input, and output that replaces its target
// only once it is complete.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/system_files.h"

// A failed file operation; what() reads "Cannot open NAME: reason".
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FileError for the system's errno of the failed `action` ("open", "read", ...).
[[noreturn]] void ThrowFileError(std::string_view action, std::string_view name, int error);
// Throws FileError "Cannot ACTION NAME: REASON" for a reason of the program's own.
[[noreturn]] void ThrowFileFailure(std::string_view action, std::string_view name,
                                   std::string_view reason);

// True when both names lead to the same existing file, or are the same text. The system
// tells the file: device and inode on POSIX, volume serial and file index on Windows.
bool IsSameFile(const std::string& a, const std::string& b);

// True when the name stands for anything in its directory: a file, a directory, a link
// (also one that leads nowhere).
bool FileExists(const std::string& name);

// Makes the directory unless it is one already (or a link to one); its parent must exist.
// Throws FileError "Cannot create NAME: reason", also when the name is taken by a file.
void MakeDirectory(const std::string& name);
// As MakeDirectory, making its missing parents first; a separator at its end is allowed.
void MakeDirectories(const std::string& name);

// Page-aligned memory for file blocks: the kernel copies to and from aligned buffers
// several times faster than to a buffer that is off by a few bytes.
class AlignedBuffer {
public:
    explicit AlignedBuffer(size_t size);
    uint8_t* Data() const { return Memory.get(); }
    uint8_t& operator[](size_t i) const { return Memory.get()[i]; }
    size_t Size() const { return Length; }

private:
    struct Free {
        void operator()(uint8_t* p) const;
    };
    std::unique_ptr<uint8_t, Free> Memory;
    size_t Length;
};

// A regular file, read from the start. Anything else (a directory, a FIFO, a device) is
// refused before it is opened, so that opening never waits for a writer.
class InputFile {
public:
    explicit InputFile(std::string name, size_t blockSize = 256 * 1024);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    uint64_t Size() const { return FileSize; }
    uint64_t Position() const { return BlockOffset + At - kBlockStart; }
    const std::string& Name() const { return FileName; }

    // The next byte, or false at the end of the file.
    bool ReadByte(uint8_t& byte) {
        if (At == Filled && !Refill()) return false;
        byte = Buffer[At++];
        return true;
    }

    // The buffered bytes from the current position on, consumed; empty at the end.
    std::span<const uint8_t> ReadChunk() {
        if (At == Filled && !Refill()) return {};
        std::span<const uint8_t> chunk(&Buffer[At], Filled - At);
        At = Filled;
        return chunk;
    }

    // The buffered bytes from the current position on, without consuming them (refilled
    // when empty); empty at the end of the file. Skip() then consumes some of them.
    std::span<const uint8_t> Buffered() {
        if (At == Filled && !Refill()) return {};
        return {&Buffer[At], Filled - At};
    }
    void Skip(size_t count) { At += std::min(count, Filled - At); }

    // Copies up to `count` bytes; fewer only at the end of the file.
    size_t Read(uint8_t* out, size_t count);

    // Gives back the last byte read, also across a block boundary.
    void StepBack();

private:
    bool Refill();
    size_t ReadDirect(uint8_t* out, size_t count);

    std::string FileName;
    SystemFile File = kNoSystemFile;
    uint64_t FileSize = 0;
    // The block starts at an aligned Buffer[kBlockStart]; the byte before it keeps the
    // last byte of the previous block, so that StepBack always finds it.
    static constexpr size_t kBlockStart = 64;
    size_t BlockSize;
    AlignedBuffer Buffer;
    size_t At = kBlockStart;
    size_t Filled = kBlockStart;
    uint64_t BlockOffset = 0;  // file offset of Buffer[kBlockStart]
};

// A new file, or the new contents of a regular file that the user may write, keeping its
// permission bits. A file the user named follows its symbolic links: the link stays and the
// file it leads to is replaced; a file of a folder's (OutputPlace) replaces a link itself.
// A target without write permission for the user (or with no write bit at all, also for
// root), and one that is no regular file, is refused. Each file is written out to the disk
// before it replaces its target.
class OutputFile {
public:
    // Creates a temporary file beside the target; nothing of that name changes until Commit().
    // While it is open, a signal that ends the program removes it (core/temporaries).
    explicit OutputFile(std::string name, size_t blockSize = 256 * 1024);
    OutputFile(std::string name, OutputPlace place, size_t blockSize = 256 * 1024);
    // Without Commit() the temporary file is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(const void* data, size_t size) {
        if (size <= Capacity - Used) {
            std::memcpy(&Buffer[Used], data, size);
            Used += size;
        } else {
            WriteSlow(data, size);
        }
    }
    void WriteByte(uint8_t byte) {
        if (Used == Capacity) Flush();
        Buffer[Used++] = byte;
    }
    void WriteZeros(size_t count);
    // Writes over bytes written before, from `offset` on: a header completed at the end.
    void Overwrite(uint64_t offset, const void* data, size_t size);

    // Writes out what is buffered, closes, and renames the file over its target.
    // A second call does nothing.
    void Commit();
    const std::string& Name() const { return FileName; }

    // Commit in its two halves, for files put in place together (core/folder_outputs):
    // Finish writes everything out to the disk (or leaves that to the place's FolderFlush)
    // and closes; the temporary then stays, to be read under TemporaryName(), until
    // PutInPlace renames it (the folder's own write-out is then the caller's, SyncFolderOf)
    // or the object goes.
    void Finish();
    void PutInPlace();
    const std::string& TemporaryName() const { return Temporary.TempName; }
    const std::string& TargetName() const { return Temporary.TargetName; }
    // Whether a file had the target's name when this one was begun.
    bool Replaces() const { return Temporary.Replaces; }

private:
    void WriteSlow(const void* data, size_t size);
    void Flush();
    void WriteOut(const uint8_t* data, size_t size);
    void Discard();

    std::string FileName;  // as the caller named it, for the failure lines
    OutputTemporary Temporary;
    bool Finished = false;
    bool Committed = false;
    AlignedBuffer Buffer;
    size_t Capacity;
    size_t Used = 0;
};
