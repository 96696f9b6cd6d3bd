// Ways to make file operations fail as they fail for a user, also when the tests run as
// root: a full disk, and a directory whose rights forbid the access; and the files a test
// holds open. The POSIX form; tests/windows/ has the Windows one.
#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

// Writes beyond the limit fail with EFBIG, as on a full disk, instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = std::min(bytes, Saved.rlim_max);
        Set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Set = false;

private:
    rlimit Saved{};
    void (*OldHandler)(int) = SIG_DFL;
};

// Root passes every mode check through CAP_DAC_OVERRIDE; dropped from this thread's
// effective set, a directory without rights stops root as it stops anyone else.
class WithoutDacOverride {
public:
    WithoutDacOverride() {
        if (syscall(SYS_capget, &Header, Saved) != 0) return;
        __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        Dropped = syscall(SYS_capset, &Header, reduced) == 0;
    }
    ~WithoutDacOverride() {
        if (Dropped) syscall(SYS_capset, &Header, Saved);
    }
    WithoutDacOverride(const WithoutDacOverride&) = delete;
    WithoutDacOverride& operator=(const WithoutDacOverride&) = delete;

    bool Dropped = false;

private:
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved[2]{};
};

// Files of `dir` that this process holds open right now.
inline std::vector<std::string> OpenFilesUnder(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(dir + "/")) found.push_back(target);
    }
    return found;
}
