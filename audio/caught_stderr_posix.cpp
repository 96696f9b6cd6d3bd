#include "audio/caught_stderr_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A complaint is shown in one log line; libmpg123's are well below this.
constexpr size_t kComplaintLength = 160;

// "[src/libmpg123/layer3.c:INT123_do_layer3():1844] error: dequantization failed!" and
// "Note: Trying to resync...": the words, without the source place and the label.
std::string Words(std::string_view line, bool& error) {
    if (line.starts_with('[')) {
        if (size_t close = line.find("] "); close != std::string_view::npos) {
            line.remove_prefix(close + 2);
        }
    }
    error = false;
    for (std::string_view label : {"error: ", "Error: ", "ERROR: "}) {
        if (line.starts_with(label)) {
            line.remove_prefix(label.size());
            error = true;
        }
    }
    if (line.starts_with("Note: ")) line.remove_prefix(6);
    if (line.starts_with("Warning: ")) line.remove_prefix(9);
    if (line.find("error") != std::string_view::npos) error = true;
    return std::string(line.substr(0, kComplaintLength));
}

// A temporary that nothing names, so that nothing stays behind however the program ends.
int OpenCatch() {
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    int descriptor = fcntl(fileno(file), F_DUPFD_CLOEXEC, 3);
    std::fclose(file);
    return descriptor;
}

}  // namespace

CaughtStderr::CaughtStderr() : Catch(OpenCatch()) {}

CaughtStderr::~CaughtStderr() {
    if (Catch >= 0) close(Catch);
}

CaughtStderr::Redirection::Redirection(CaughtStderr& caught) : Caught(caught) {
    if (Caught.Catch < 0) return;
    std::fflush(stderr);
    Saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (Saved >= 0 && dup2(Caught.Catch, STDERR_FILENO) < 0) {
        close(Saved);
        Saved = -1;
    }
}

CaughtStderr::Redirection::~Redirection() {
    if (Saved < 0) return;
    std::fflush(stderr);
    dup2(Saved, STDERR_FILENO);
    close(Saved);
    try {
        Caught.TakeCaught();
    } catch (...) {
        // Out of memory for the lines: they are only a summary, the reading goes on.
    }
}

// Reads what the call printed and empties the catch, so that an hour of a damaged MP3 takes
// no more room than one block of its lines.
void CaughtStderr::TakeCaught() {
    const off_t end = lseek(Catch, 0, SEEK_CUR);
    if (end <= 0) return;
    char buffer[4096];
    for (off_t at = 0; at < end;) {
        ssize_t got = pread(Catch, buffer, sizeof buffer, at);
        if (got <= 0) break;
        at += got;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                TakeLine(std::move(Partial));
                Partial.clear();
            } else if (Partial.size() < kComplaintLength * 4) {
                Partial += buffer[i];
            }
        }
    }
    // A call's message ends with its line; one that does not is taken whole all the same.
    if (!Partial.empty()) TakeLine(std::move(Partial));
    Partial.clear();
    if (ftruncate(Catch, 0) == 0) lseek(Catch, 0, SEEK_SET);
}

void CaughtStderr::TakeLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return;
    ++LineCount;
    bool error = false;
    std::string words = Words(line, error);
    if (First.empty() || (error && !FirstIsError)) {
        First = std::move(words);
        FirstIsError = error;
    }
}
