// The system's side of core/files: one implementation for POSIX (files_posix.cpp) and one
// for Windows (files_windows.cpp), chosen by the build. Every failure throws FileError with
// the name as the caller gave it, as ThrowFileError words it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using SystemFile = intptr_t;
inline constexpr SystemFile kNoSystemFile = -1;

// The characters that part a path into directories: '/' on POSIX, '\\' and '/' on Windows.
extern const char* const kPathSeparators;

// A regular file opened for reading, and its size. Anything else is refused before it is
// opened, so that opening never waits for a writer or wakes a device.
SystemFile OpenInputFile(const std::string& name, uint64_t& size);

// Up to `count` bytes; 0 only at the end of the file.
size_t ReadFromFile(SystemFile file, uint8_t* out, size_t count, const std::string& name);
// All of `size` bytes.
void WriteToFile(SystemFile file, const uint8_t* data, size_t size, const std::string& name);
// All of `size` bytes from `offset` on, over bytes written before; the next WriteToFile
// goes on where the writes before this one ended.
void WriteToFileAt(SystemFile file, uint64_t offset, const uint8_t* data, size_t size,
                   const std::string& name);
void CloseFile(SystemFile file);

// The temporary file of an output, beside the file it is to replace.
struct OutputTemporary {
    SystemFile File = kNoSystemFile;
    std::string TargetName;  // the file replaced: the name, or where its links lead
    std::string TempName;
    int Slot = -1;  // in the list of open temporaries (core/temporaries)
};

// Checks that the target of `name` may be replaced (a regular file the user may write, or
// none yet), then creates the temporary and enters it in the list of open temporaries.
OutputTemporary CreateOutputTemporary(const std::string& name);
// Closes the temporary and puts it in the target's place; on failure removes it and gives
// the system's errno for the failure line, 0 on success. The list entry stays.
int ReplaceTargetWith(OutputTemporary& temporary);
// Closes and removes the temporary. The list entry stays.
void RemoveOutputTemporary(OutputTemporary& temporary);

// Removes the file of that name, for RemoveOpenTemporaries: async-signal-safe on POSIX.
void RemoveTemporaryName(const char* name);
