#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "text/cp866.h"
#include "tv/directory.h"
#include "tv/paths.h"

const TPathStyle kSystemPathStyle = TPathStyle::Posix;

bool ReadDirectoryEntries(const std::string& directory, std::vector<TDirEntry>& entries,
                          std::string& error) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        error = "Cannot read " + FileNameToText(directory) + ": " + std::strerror(errno);
        return false;
    }
    while (const dirent* found = readdir(dir)) {
        TDirEntry entry;
        entry.Name = found->d_name;
        if (entry.Name == "." || entry.Name == "..") continue;
        entry.Hidden = entry.Name.front() == '.';
        // A dangling link, or no right to look: what the directory itself tells.
        if (!DescribeEntry(JoinPath(directory, entry.Name, kSystemPathStyle), entry)) {
            entry.Directory = found->d_type == DT_DIR;
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    return true;
}

bool DescribeEntry(const std::string& path, TDirEntry& entry) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    entry.Directory = S_ISDIR(st.st_mode);
    entry.Size = entry.Directory ? 0 : uintmax_t(st.st_size);
    entry.Time = st.st_mtime;
    return true;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

std::string CurrentDirectory() {
    std::string buffer(4096, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

bool ToLocalTime(std::time_t time, std::tm& local) { return localtime_r(&time, &local) != nullptr; }
