// A folder's finished temporaries written out to the disk in one go, before the first of them
// is renamed. One fsync a file makes unpacking thousands of small files wait on thousands of
// journal commits; on Linux one syncfs() for each file system they are on does the same work
// at once. Where the system cannot (Windows, an older Linux whose syncfs hides a failed
// write), each temporary is still written out as it is finished, and this does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/system_files.h"

class FolderFlush {
public:
    FolderFlush() = default;
    ~FolderFlush();
    FolderFlush(const FolderFlush&) = delete;
    FolderFlush& operator=(const FolderFlush&) = delete;

    // Takes over the write-out of a temporary just created, before any byte of it is written,
    // so that a failed write-back from then on shows in WriteOut. FinishTemporary then only
    // closes it (OutputTemporary::WrittenOutLater).
    void Take(OutputTemporary& temporary);
    // Writes out every file taken; throws FileError "Cannot write FOLDER: reason".
    void WriteOut();

private:
    struct FileSystem {
        uint64_t Device = 0;
        SystemFile File = kNoSystemFile;  // any file open on it, for syncfs
        std::string Folder;               // for the failure line
    };
    std::vector<FileSystem> FileSystems;
};
