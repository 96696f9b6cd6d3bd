#include <windows.h>

#include "text/cp866.h"
#include "text/system_message.h"
#include "text/wide_text_windows.h"
#include "tv/directory.h"
#include "tv/paths.h"

const TPathStyle kSystemPathStyle = TPathStyle::Windows;

namespace {

// Seconds since 1970 of a time in 100 ns steps since 1601.
std::time_t UnixTime(FILETIME time) {
    uint64_t ticks = uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    constexpr uint64_t kTicksBefore1970 = 116444736000000000u;
    if (ticks < kTicksBefore1970) return 0;
    return std::time_t((ticks - kTicksBefore1970) / 10000000u);
}

void Describe(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, FILETIME written, TDirEntry& entry) {
    entry.Directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.Hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.Size = entry.Directory ? 0 : (uintmax_t(sizeHigh) << 32 | sizeLow);
    entry.Time = UnixTime(written);
}

std::wstring Environment(const wchar_t* name) {
    DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

}  // namespace

bool ReadDirectoryEntries(const std::string& directory, std::vector<TDirEntry>& entries,
                          std::string& error) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(WideText(JoinPath(directory, "*", kSystemPathStyle)).c_str(),
                                     FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;  // an empty drive has not even "."
        error = "Cannot read " + FileNameToText(directory) + ": " + SystemMessage(code);
        return false;
    }
    do {
        TDirEntry entry;
        entry.Name = NarrowText(found.cFileName);
        if (entry.Name == "." || entry.Name == "..") continue;
        Describe(found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow,
                 found.ftLastWriteTime, entry);
        entries.push_back(std::move(entry));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool DescribeEntry(const std::string& path, TDirEntry& entry) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideText(path).c_str(), GetFileExInfoStandard, &data)) return false;
    Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
             entry);
    return true;
}

bool IsDirectory(const std::string& path) {
    DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string HomeDirectory() {
    if (std::wstring profile = Environment(L"USERPROFILE"); !profile.empty()) return NarrowText(profile);
    std::wstring drive = Environment(L"HOMEDRIVE"), path = Environment(L"HOMEPATH");
    if (!drive.empty() && !path.empty()) return NarrowText(drive + path);
    return "C:\\";
}

std::string CurrentDirectory() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(length, L'\0');
    length = length ? GetCurrentDirectoryW(length, buffer.data()) : 0;
    if (length == 0 || length >= buffer.size()) return "C:\\";
    buffer.resize(length);
    return NarrowText(buffer);
}

bool ToLocalTime(std::time_t time, std::tm& local) {
    // The run time library keeps the result for each thread on its own.
    const std::tm* result = std::localtime(&time);
    if (!result) return false;
    local = *result;
    return true;
}
