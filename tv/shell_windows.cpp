#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "text/wide_text_windows.h"
#include "tv/shell.h"

void RunCommandShell() {
    const wchar_t* comspec = _wgetenv(L"COMSPEC");
    std::wstring shell = comspec && *comspec ? comspec : L"cmd.exe";
    std::fputs("Type exit to return to the program.\r\n", stdout);
    std::fflush(stdout);
    // The program's name quoted, as the command line that CreateProcess hands on.
    std::wstring commandLine = L"\"" + shell + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::fprintf(stderr, "Cannot start %s: system error %lu\r\n", NarrowText(shell).c_str(),
                     GetLastError());
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}
