#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "cli/command_line.h"
#include "core/stderr_lock.h"

namespace {
int writeError = 0;  // the errno of the first failed write, 0 while every write went out
}  // namespace

void WriteStdout(std::string_view bytes) {
    while (!bytes.empty() && writeError == 0) {
        ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            writeError = written < 0 ? errno : EIO;
        }
    }
}

void WriteStderr(std::string_view bytes) {
    std::lock_guard<std::mutex> holding(StderrLock());  // never into a library's catch
    while (!bytes.empty()) {
        ssize_t written = write(STDERR_FILENO, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // nowhere else to say it
        }
    }
}

int WithStdoutOutcome(int status) {
    if (writeError == 0) return status;
    PrintMessage(std::string("cannot write to stdout: ") + std::strerror(writeError));
    return kExitFailed;
}
