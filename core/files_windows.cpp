// The Windows side of core/files: handles, MoveFileEx, and the file's identity by volume
// serial and file index. Names are UTF-8 here as everywhere; the system gets them as UTF-16.
#include <windows.h>

#include <cerrno>
#include <algorithm>
#include <atomic>

#include "core/files.h"
#include "core/folder_flush.h"
#include "core/folder_paths.h"
#include "core/system_files.h"
#include "core/temporaries.h"
#include "text/system_message.h"
#include "text/wide_text_windows.h"

namespace {

constexpr std::string_view kNotRegular = "it is not a regular file";

HANDLE Handle(SystemFile file) { return reinterpret_cast<HANDLE>(file); }
SystemFile FromHandle(HANDLE handle) { return reinterpret_cast<SystemFile>(handle); }

// The errno of a system error, so that a failure reads as it does on POSIX systems; 0 for
// an error that has no such counterpart.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_NETWORK_ACCESS_DENIED: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_INVALID_NAME: return EINVAL;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE: return EIO;
        default: return 0;
    }
}

[[noreturn]] void ThrowSystemError(std::string_view action, std::string_view name, DWORD error) {
    if (int mapped = ErrnoOf(error)) ThrowFileError(action, name, mapped);
    ThrowFileFailure(action, name, SystemMessage(error));
}

int ErrnoOrIo(DWORD error) {
    int mapped = ErrnoOf(error);
    return mapped != 0 ? mapped : EIO;
}

// What is there under a name: opened for its attributes only, which neither waits nor
// wakes a device. False when there is nothing of that name.
struct FoundFile {
    DWORD Type = FILE_TYPE_UNKNOWN;  // FILE_TYPE_DISK for a file or a directory
    BY_HANDLE_FILE_INFORMATION Info{};
};

bool FindFile(const std::wstring& name, FoundFile& found, DWORD& error) {
    HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    found.Type = GetFileType(handle);
    if (found.Type == FILE_TYPE_DISK && !GetFileInformationByHandle(handle, &found.Info)) {
        found.Type = FILE_TYPE_UNKNOWN;
    }
    CloseHandle(handle);
    return true;
}

bool IsDirectory(const FoundFile& found) {
    return found.Type == FILE_TYPE_DISK && (found.Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The directory part of a name with its final '\' or '/' (or the colon of "C:"), or
// nothing for a name in the current directory.
std::string DirectoryPart(const std::string& name) {
    size_t end = name.find_last_of("\\/");
    if (end == std::string::npos && name.size() >= 2 && name[1] == ':') end = 1;
    return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// Six characters for a temporary's name, different in every call and every process.
std::string UniqueSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};  // outputs may be begun on several threads
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    // splitmix64 over the time, the process and a counter
    uint64_t x = uint64_t(now.QuadPart) ^ (uint64_t(GetCurrentProcessId()) << 32) ^
                 (uint64_t(++counter) * 0x9E3779B97F4A7C15u);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    x ^= x >> 31;
    std::string suffix;
    for (int i = 0; i < 6; ++i, x /= 62) suffix += kLetters[x % 62];
    return suffix;
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    FoundFile fa, fb;
    DWORD error;
    if (!FindFile(WideText(a), fa, error) || !FindFile(WideText(b), fb, error)) return false;
    if (fa.Type != FILE_TYPE_DISK || fb.Type != FILE_TYPE_DISK) return false;
    return fa.Info.dwVolumeSerialNumber == fb.Info.dwVolumeSerialNumber &&
           fa.Info.nFileIndexHigh == fb.Info.nFileIndexHigh &&
           fa.Info.nFileIndexLow == fb.Info.nFileIndexLow;
}

bool FileExists(const std::string& name) {
    return GetFileAttributesW(WideText(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

const char* const kPathSeparators = "\\/";
const PathRules kSystemPathRules = PathRules::Windows;

void MakeDirectory(const std::string& name) {
    if (CreateDirectoryW(WideText(name).c_str(), nullptr)) return;
    const DWORD error = GetLastError();
    // A drive's root or current folder ("D:\", "D:") is refused as no name to create, not
    // as one that exists: whatever the reason, a directory of that name will do.
    FoundFile found;
    DWORD ignored;
    if (FindFile(WideText(name), found, ignored) && IsDirectory(found)) return;
    if (error == ERROR_ALREADY_EXISTS) ThrowFileError("create", name, ENOTDIR);
    ThrowSystemError("create", name, error);
}

SystemFile OpenInputFile(const std::string& name, uint64_t& size) {
    const std::wstring wide = WideText(name);
    // Asked before the open: a device is refused without being opened for reading.
    FoundFile found;
    DWORD error = 0;
    if (!FindFile(wide, found, error)) {
        // A name the system cannot hold (a '|' in it, say) names no file.
        ThrowSystemError("open", name, error == ERROR_INVALID_NAME ? ERROR_FILE_NOT_FOUND : error);
    }
    if (IsDirectory(found)) ThrowFileError("open", name, EISDIR);
    if (found.Type != FILE_TYPE_DISK) ThrowFileFailure("open", name, kNotRegular);
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("open", name, GetLastError());
    LARGE_INTEGER length{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &length)) {
        CloseHandle(handle);
        ThrowFileFailure("open", name, kNotRegular);
    }
    size = static_cast<uint64_t>(length.QuadPart);
    return FromHandle(handle);
}

size_t ReadFromFile(SystemFile file, uint8_t* out, size_t count, const std::string& name) {
    DWORD got = 0;
    DWORD asked = static_cast<DWORD>(std::min<size_t>(count, 1u << 30));
    if (!ReadFile(Handle(file), out, asked, &got, nullptr)) {
        DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        ThrowSystemError("read", name, error);
    }
    return got;
}

void WriteToFile(SystemFile file, const uint8_t* data, size_t left, const std::string& name) {
    while (left > 0) {
        DWORD put = 0;
        DWORD asked = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
        if (!WriteFile(Handle(file), data, asked, &put, nullptr)) {
            ThrowSystemError("write", name, GetLastError());
        }
        if (put == 0) ThrowFileError("write", name, ENOSPC);
        data += put;
        left -= put;
    }
}

void WriteToFileAt(SystemFile file, uint64_t offset, const uint8_t* data, size_t size,
                   const std::string& name) {
    // A write at an offset moves the file's position: it goes back to where it was.
    LARGE_INTEGER at{}, zero{};
    if (!SetFilePointerEx(Handle(file), zero, &at, FILE_CURRENT)) {
        ThrowSystemError("write", name, GetLastError());
    }
    while (size > 0) {
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(offset);
        place.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD put = 0;
        DWORD asked = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
        if (!WriteFile(Handle(file), data, asked, &put, &place)) {
            ThrowSystemError("write", name, GetLastError());
        }
        if (put == 0) ThrowFileError("write", name, ENOSPC);
        data += put;
        offset += put;
        size -= put;
    }
    if (!SetFilePointerEx(Handle(file), at, nullptr, FILE_BEGIN)) {
        ThrowSystemError("write", name, GetLastError());
    }
}

void CloseFile(SystemFile file) { CloseHandle(Handle(file)); }

void CheckOutputTarget(const std::string& name, OutputPlace) {
    // The name itself is replaced: a link in its place becomes the new file.
    FoundFile found;
    DWORD error = 0;
    if (!FindFile(WideText(name), found, error)) return;
    if (IsDirectory(found)) ThrowFileError("write", name, EISDIR);
    if (found.Type != FILE_TYPE_DISK) ThrowFileFailure("replace", name, kNotRegular);
    if (found.Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        ThrowFileFailure("replace", name, "it is read-only");
    }
}

OutputTemporary CreateOutputTemporary(const std::string& name, OutputPlace place) {
    CheckOutputTarget(name, place);
    OutputTemporary temporary;
    temporary.TargetName = name;
    temporary.MayReplace = place.MayReplace;
    temporary.Replaces = FileExists(name);
    // A short name of its own, so that a target of any length the system takes has room.
    const std::string directory = DirectoryPart(name);
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.TempName = directory + ".tapirex-" + UniqueSuffix();
        EndingSignalsHeld held;
        // Others may read it and remove it meanwhile (an ending program removes it by name).
        handle = CreateFileW(WideText(temporary.TempName).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (handle != INVALID_HANDLE_VALUE) {
            temporary.Slot = EnterTemporary(temporary.TempName.c_str());
            break;
        }
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (handle == INVALID_HANDLE_VALUE) ThrowSystemError("create", name, error);
    temporary.File = FromHandle(handle);
    if (place.Flush != nullptr) place.Flush->Take(temporary);
    return temporary;
}

int FinishTemporary(OutputTemporary& temporary) {
    if (temporary.File == kNoSystemFile) return 0;
    HANDLE handle = Handle(temporary.File);
    temporary.File = kNoSystemFile;
    int error = 0;
    if (!FlushFileBuffers(handle)) error = ErrnoOrIo(GetLastError());
    if (!CloseHandle(handle) && error == 0) error = ErrnoOrIo(GetLastError());
    if (error != 0) DeleteFileW(WideText(temporary.TempName).c_str());
    return error;
}

int PutTemporaryInPlace(OutputTemporary& temporary) {
    const std::wstring tempName = WideText(temporary.TempName);
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a name that is taken.
    const DWORD flags = MOVEFILE_WRITE_THROUGH |
                        (temporary.MayReplace ? MOVEFILE_REPLACE_EXISTING : DWORD{0});
    if (MoveFileExW(tempName.c_str(), WideText(temporary.TargetName).c_str(), flags)) return 0;
    int error = ErrnoOrIo(GetLastError());
    DeleteFileW(tempName.c_str());
    return error;
}

void RemoveOutputTemporary(OutputTemporary& temporary) {
    if (temporary.File != kNoSystemFile) CloseHandle(Handle(temporary.File));
    temporary.File = kNoSystemFile;
    DeleteFileW(WideText(temporary.TempName).c_str());
}

void RemoveOutputFile(const std::string& name) { DeleteFileW(WideText(name).c_str()); }

// MOVEFILE_WRITE_THROUGH has written the move out already.
void SyncFolderOf(const std::string&) {}

void RemoveTemporaryName(const char* name) {
    // The name goes at once, as on POSIX, also while the writer's handle is open (Windows
    // 10 on); where the system cannot, it goes when that handle closes.
    const std::wstring wide = WideText(name);
    HANDLE handle = CreateFileW(wide.c_str(), DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        // FILE_DISPOSITION_INFO_EX with FILE_DISPOSITION_FLAG_DELETE and _POSIX_SEMANTICS,
        // which MinGW declares only for builds that need Windows 10 1607.
        constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
        DWORD disposition = 0x1 | 0x2;
        bool gone = SetFileInformationByHandle(handle, kDispositionInfoEx, &disposition,
                                               sizeof disposition);
        CloseHandle(handle);
        if (gone) return;
    }
    DeleteFileW(wide.c_str());
}
