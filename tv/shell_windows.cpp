#include <windows.h>

#include <cstdio>
#include <string>

#include "text/utf16.h"
#include "tv/shell.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

}  // namespace

void RunCommandShell() {
    std::wstring shell = Environment(L"COMSPEC");
    if (shell.empty()) shell = L"cmd.exe";
    std::fputs("Type exit to return to the program.\r\n", stdout);
    std::fflush(stdout);
    // The program's name quoted, as the command line that CreateProcess hands on.
    std::wstring commandLine = L"\"" + shell + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(shell.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        std::u16string name(shell.begin(), shell.end());
        std::fprintf(stderr, "%s: cannot start it (system error %lu)\r\n",
                     Utf16ToUtf8(name).c_str(), GetLastError());
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}
