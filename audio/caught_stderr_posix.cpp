#include "audio/caught_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

namespace {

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
        TakeText(std::string_view(buffer, size_t(got)));
    }
    TakeLastLine();
    if (ftruncate(Catch, 0) == 0) lseek(Catch, 0, SEEK_SET);
}
