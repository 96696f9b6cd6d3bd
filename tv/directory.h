// What the file dialog asks of the system about directories, one implementation for each:
// directory_posix.cpp and directory_windows.cpp. The system's path rules are in tv/paths.h.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct TDirEntry {
    std::string Name;  // the bytes the system gives, unchanged; ".." for the parent
    bool Directory = false;
    bool Hidden = false;  // a leading dot on POSIX, the hidden attribute on Windows
    uintmax_t Size = 0;
    std::time_t Time = 0;  // last modification
    bool IsParent() const { return Name == ".."; }
};

// The entries of `directory`, "." and ".." left out, each with what the system tells of it.
// False when the directory cannot be read, with the reason for the screen in `error`
// ("Cannot read /x: Permission denied").
bool ReadDirectoryEntries(const std::string& directory, std::vector<TDirEntry>& entries,
                          std::string& error);

// Fills in Directory, Size and Time of the entry at `path`; false when it cannot be looked at.
bool DescribeEntry(const std::string& path, TDirEntry& entry);

bool IsDirectory(const std::string& path);

// The home directory: $HOME (else the user's entry) on POSIX, %USERPROFILE% (else
// %HOMEDRIVE%%HOMEPATH%) on Windows; the root when none is told.
std::string HomeDirectory();
// The program's current directory; the root when it cannot be told.
std::string CurrentDirectory();

// The local time of `time`; false when it has none.
bool ToLocalTime(std::time_t time, std::tm& local);
