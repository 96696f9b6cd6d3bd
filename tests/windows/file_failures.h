// The Windows form of tests/posix/file_failures.h. Windows has no file size limit to make
// a disk full, and no rights of a directory that a test can take from itself; the tests
// that need them skip here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t) {}
    bool Set = false;
};

class WithoutDacOverride {
public:
    bool Dropped = false;
};

// The read-only attribute of a directory stops nobody from creating files in it: every user
// is as root is on POSIX.
inline int geteuid() { return 0; }

// The system does not tell a program which files it holds open.
inline std::vector<std::string> OpenFilesUnder(const std::string&) { return {}; }
