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

class FolderFlush;

// How an output meets what already has its name.
struct OutputPlace {
    // A file the user named follows its links: the file a link leads to is replaced. A file
    // that a command names in a folder it made or chose does not: a link there is replaced
    // itself, so that nothing outside the folder is written.
    bool FollowLinks = true;
    // False: the name must still be free when the file is put in place; a file that took
    // it meanwhile (another run into the same folder) stays, and this output fails.
    bool MayReplace = true;
    // A folder's files are written out together by it (core/folder_flush), each on its own
    // without it.
    FolderFlush* Flush = nullptr;
};

// The temporary file of an output, beside the file it is to replace.
struct OutputTemporary {
    SystemFile File = kNoSystemFile;
    std::string TargetName;  // the file replaced: the name, or where its links lead
    std::string TempName;
    int Slot = -1;  // in the list of open temporaries (core/temporaries)
    bool MayReplace = true;
    bool Replaces = false;  // a file had the target's name when the temporary was made
    bool WrittenOutLater = false;  // by a FolderFlush, before it is put in place
};

// Throws FileError unless the target of `name` may be written: a regular file the user may
// write, a link in a folder's place, or nothing yet.
void CheckOutputTarget(const std::string& name, OutputPlace place);
// Checks the target (CheckOutputTarget), then creates the temporary and enters it in the
// list of open temporaries.
OutputTemporary CreateOutputTemporary(const std::string& name, OutputPlace place);
// Writes the temporary out to the disk and closes it, so that a power loss after it is put
// in place cannot leave an empty file; on failure gives the system's errno, 0 on success.
// One WrittenOutLater is only closed: its FolderFlush writes it out before the rename.
int FinishTemporary(OutputTemporary& temporary);
// Puts the finished temporary in the target's place; on failure removes it and gives the
// system's errno for the failure line (EEXIST: the name was taken meanwhile), 0 on success.
// The list entry stays.
int PutTemporaryInPlace(OutputTemporary& temporary);
// Closes and removes the temporary, also a finished one. The list entry stays.
void RemoveOutputTemporary(OutputTemporary& temporary);
// Removes a file that an output put in place, to undo it.
void RemoveOutputFile(const std::string& name);
// Writes the folder of `name` out to the disk, with the names just put into it. A system
// that cannot (Windows writes a move through at once) does nothing.
void SyncFolderOf(const std::string& name);

// Removes the file of that name, for RemoveOpenTemporaries: async-signal-safe on POSIX.
void RemoveTemporaryName(const char* name);
