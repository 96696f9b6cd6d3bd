#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

#include "cli/console.h"

namespace {

UINT SavedOutputCodePage = 0;
bool EscapesWork = false;

bool IsConsole(HANDLE handle) {
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

void RestoreCodePage() { SetConsoleOutputCP(SavedOutputCodePage); }

}  // namespace

void PrepareConsole() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(out) || IsConsole(err)) {
        SavedOutputCodePage = GetConsoleOutputCP();
        if (SavedOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
            std::atexit(RestoreCodePage);
        }
    }
    DWORD mode;
    if (IsConsole(err) && GetConsoleMode(err, &mode)) {
        EscapesWork = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
                      SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

bool ProgressWanted() { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }

std::string BarEraser(size_t columns) {
    if (EscapesWork) return "\r\x1b[K";
    return "\r" + std::string(columns, ' ') + "\r";
}
