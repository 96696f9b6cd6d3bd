// The C runtime's descriptor 2 on Windows, where the statically linked decoders print.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "audio/caught_stderr.h"

namespace {

// A temporary the system removes when it is closed, however the program ends.
int OpenCatch() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"tpx", 0, name) == 0) {
        return -1;
    }
    const int descriptor = _wopen(name, _O_RDWR | _O_BINARY | _O_NOINHERIT | _O_TRUNC |
                                            _O_TEMPORARY | _O_SHORT_LIVED,
                                  _S_IREAD | _S_IWRITE);
    if (descriptor < 0) DeleteFileW(name);
    return descriptor;
}

}  // namespace

CaughtStderr::CaughtStderr() : Catch(OpenCatch()) {}

CaughtStderr::~CaughtStderr() {
    if (Catch >= 0) _close(Catch);
}

CaughtStderr::Redirection::Redirection(CaughtStderr& caught) : Caught(caught) {
    if (Caught.Catch < 0) return;
    std::fflush(stderr);
    Saved = _dup(2);
    if (Saved >= 0 && _dup2(Caught.Catch, 2) != 0) {
        _close(Saved);
        Saved = -1;
    }
}

CaughtStderr::Redirection::~Redirection() {
    if (Saved < 0) return;
    std::fflush(stderr);
    _dup2(Saved, 2);
    _close(Saved);
    try {
        Caught.TakeCaught();
    } catch (...) {
        // Out of memory for the lines: they are only a summary, the reading goes on.
    }
}

void CaughtStderr::TakeCaught() {
    const int64_t end = _lseeki64(Catch, 0, SEEK_CUR);
    if (end <= 0 || _lseeki64(Catch, 0, SEEK_SET) != 0) return;
    char buffer[4096];
    for (int64_t at = 0; at < end;) {
        const int got = _read(Catch, buffer, sizeof buffer);
        if (got <= 0) break;
        at += got;
        TakeText(std::string_view(buffer, size_t(got)));
    }
    TakeLastLine();
    if (_chsize_s(Catch, 0) == 0) _lseeki64(Catch, 0, SEEK_SET);
}
