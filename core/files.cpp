/*
 * Buffered reading and writing over the system calls in core/system_files; failures leave as
 * FileError. Input keeps a window of one block in memory: At runs towards Filled, BlockOffset is
 * the block's place in the file, and a refill or a direct read moves all three together. Output
 * collects bytes up to Capacity and sends them to a temporary file, which Finish closes and
 * PutInPlace renames over the target. An empty TempName means that no temporary is left to remove,
 * and every path that ends one clears it.
 */
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "core/folder_paths.h"
#include "core/system_files.h"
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

namespace {
constexpr std::align_val_t kAlignment{4096};
}  // namespace

// Rounds the allocation up to whole 4096-byte units, while Length keeps the size asked for: 262208
// bytes take 266240.
AlignedBuffer::AlignedBuffer(size_t size) : Length(size) {
    size_t alignment = static_cast<size_t>(kAlignment);
    size_t rounded = (size + alignment - 1) / alignment * alignment;
    Memory.reset(static_cast<uint8_t*>(::operator new[](rounded, kAlignment)));
}

// Memory from the aligned new[] must go back through the delete[] of the same alignment; a plain
// delete would be undefined.
void AlignedBuffer::Free::operator()(uint8_t* p) const { ::operator delete[](p, kAlignment); }

// ---- input ----

InputFile::InputFile(std::string name, size_t blockSize)
    : FileName(std::move(name)), BlockSize(blockSize), Buffer(kBlockStart + blockSize) {
    File = OpenInputFile(FileName, FileSize);
}

InputFile::~InputFile() {
    if (File != kNoSystemFile) CloseFile(File);
}

bool InputFile::Refill() {
    // Saved before the read overwrites the block. With an empty block the slot already holds the
    // right byte, or nothing has been read yet.
    if (Filled > kBlockStart) Buffer[kBlockStart - 1] = Buffer[Filled - 1];
    // Callers refill only when At equals Filled, so Position() stays the same: after a first full
    // block of 262144 bytes, BlockOffset goes from 0 to 262144 and At returns to the start. A read
    // that throws then leaves an empty, consistent window.
    BlockOffset += Filled - kBlockStart;
    At = Filled = kBlockStart;
    size_t got = ReadFromFile(File, &Buffer[kBlockStart], BlockSize, FileName);
    Filled = kBlockStart + got;
    return got > 0;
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

// Needs a drained buffer, or the bytes still in it would be skipped. At the end of the file
// nothing changes.
size_t InputFile::ReadDirect(uint8_t* out, size_t count) {
    size_t got = ReadFromFile(File, out, count, FileName);
    if (got > 0) {
        // The buffer stays empty at the new position, keeping the last byte for StepBack.
        BlockOffset += Filled - kBlockStart + got;
        Buffer[kBlockStart - 1] = out[got - 1];
        At = Filled = kBlockStart;
    }
    return got;
}

void InputFile::StepBack() {
    // At may drop to kBlockStart - 1, the saved byte, but no further, so only one step back is
    // possible across a block boundary.
    if (Position() > 0 && At >= kBlockStart) --At;
}

// ---- output ----

OutputFile::OutputFile(std::string name, size_t blockSize)
    : OutputFile(std::move(name), OutputPlace{}, blockSize) {}

OutputFile::OutputFile(std::string name, OutputPlace place, size_t blockSize)
    : FileName(std::move(name)), Buffer(blockSize), Capacity(blockSize) {
    Temporary = CreateOutputTemporary(FileName, place);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
    if (Temporary.TempName.empty()) return;  // in place, or gone with a failure
    // The file goes before its slot is given up, so that an ending signal in between still finds
    // it listed.
    RemoveOutputTemporary(Temporary);
    Temporary.TempName.clear();
    LeaveTemporary(Temporary.Slot);
    Temporary.Slot = -1;
}

void OutputFile::Flush() {
    WriteOut(Buffer.Data(), Used);
    Used = 0;
}

void OutputFile::WriteOut(const uint8_t* data, size_t size) {
    WriteToFile(Temporary.File, data, size, FileName);
}

void OutputFile::WriteSlow(const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    if (size >= Capacity) {
        // A large block goes straight out, past the buffer.
        Flush();
        WriteOut(bytes, size);
        return;
    }
    // With 262000 of 262144 bytes used, a write of 500 puts 144 in the buffer, flushes, and leaves
    // 356 buffered.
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
    // Bytes still buffered must reach the file first, or a later flush would put them over the new
    // ones. Call this before Finish, which closes the file.
    Flush();
    WriteToFileAt(Temporary.File, offset, static_cast<const uint8_t*>(data), size, FileName);
}

void OutputFile::Commit() {
    if (Committed) return;
    Finish();
    PutInPlace();
    SyncFolderOf(Temporary.TargetName);
}

void OutputFile::Finish() {
    if (Finished) return;
    Flush();
    // On an error FinishTemporary has closed and removed the file, so the slot and name are
    // dropped here and Discard finds nothing to do. If Flush throws instead, the name stays and
    // the destructor removes the file.
    if (int error = FinishTemporary(Temporary); error != 0) {
        LeaveTemporary(Temporary.Slot);
        Temporary.Slot = -1;
        Temporary.TempName.clear();
        ThrowFileError("write", FileName, error);
    }
    Finished = true;
}

void OutputFile::PutInPlace() {
    if (Committed) return;
    Finish();
    int error = PutTemporaryInPlace(Temporary);
    // Renamed or, after a failure, deleted: either way the temporary name is gone, so it is
    // dropped before anything is thrown.
    LeaveTemporary(Temporary.Slot);
    Temporary.Slot = -1;
    Temporary.TempName.clear();
    if (error == EEXIST && !Temporary.MayReplace) {
        ThrowFileFailure("write", FileName, "another program made it meanwhile");
    }
    if (error != 0) ThrowFileError("write", FileName, error);
    Committed = true;
}

void MakeDirectories(const std::string& name) {
    const std::string separators = kPathSeparators;
    const std::string path = FolderItself(name);
    // Each parent from the top down; a root or a drive ("C:") is there already.
    for (size_t at = path.find_first_of(separators, 1); at != std::string::npos;
         at = path.find_first_of(separators, at + 1)) {
        const char before = path[at - 1];
        if (separators.find(before) != std::string::npos || before == ':') continue;
        MakeDirectory(path.substr(0, at));
    }
    MakeDirectory(path);
}
