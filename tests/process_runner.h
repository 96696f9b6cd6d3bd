// Runs a real program as a shell would, without a shell in between (nothing needs quoting):
// stdin empty, what it writes caught whole, and how it ended.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

struct ProcessRun {
    int ExitCode = -1;  // 128 + the signal when one ended it; -1 when it did not run
    std::string Out;
    std::string Err;
};

// Where the program's stderr goes: a file of its own, the same file as stdout (Err stays
// empty), or a terminal, for a program that shows more to a person than to a file.
enum class ErrTo { File, Out, Terminal };

namespace process_runner {

// A file without a name: the program writes it, the test reads it back when the program
// has ended. Regular files, not pipes, so that a program never waits for its reader.
class CaptureFile {
public:
    CaptureFile() {
        std::string name = ::testing::TempDir() + "tapirex-output-XXXXXX";
        Fd = mkostemp(name.data(), O_CLOEXEC);
        if (Fd >= 0) unlink(name.c_str());
    }
    ~CaptureFile() {
        if (Fd >= 0) close(Fd);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    std::string Contents() const {
        std::string text;
        char buffer[65536];
        off_t at = 0;
        for (ssize_t got; (got = pread(Fd, buffer, sizeof buffer, at)) > 0; at += got) {
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }

    int Fd = -1;
};

// A pseudo-terminal; the program gets its other end, the test reads what it shows.
class Terminal {
public:
    Terminal() {
        Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
        // Opened before the program starts, so that the terminal has a user until it ends.
        Slave = open(ptsname(Master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Terminal() {
        CloseSlave();
        if (Master >= 0) close(Master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void CloseSlave() {
        if (Slave >= 0) close(Slave);
        Slave = -1;
    }
    // Everything shown until the program lets go of the terminal.
    std::string ReadAll() const {
        std::string text;
        char buffer[4096];
        for (;;) {
            ssize_t got = read(Master, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                return text;  // EIO: the program has closed the terminal
            }
        }
    }

    int Master = -1;
    int Slave = -1;
};

}  // namespace process_runner

// Runs `program` (looked up on PATH unless it names a file) with `args` in `workDir`, or
// here when it is empty.
inline ProcessRun RunProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir = {}, ErrTo errTo = ErrTo::File) {
    ProcessRun run;
    process_runner::CaptureFile out;
    std::optional<process_runner::CaptureFile> err;
    std::optional<process_runner::Terminal> terminal;
    if (errTo == ErrTo::File) {
        err.emplace();
        if (err->Fd < 0) return run;
    } else if (errTo == ErrTo::Terminal) {
        terminal.emplace();
        if (terminal->Slave < 0) return run;
    }
    if (out.Fd < 0) return run;

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.Fd, 1);
    int errFd = err ? err->Fd : terminal ? terminal->Slave : out.Fd;
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t child = 0;
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;

    if (terminal) {
        terminal->CloseSlave();
        run.Err = terminal->ReadAll();  // while it runs, so that a full terminal cannot stop it
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return run;
    }
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = out.Contents();
    if (err) run.Err = err->Contents();
    return run;
}
