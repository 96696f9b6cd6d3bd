#include "core/folder_paths.h"

namespace {

bool IsSeparator(char c, PathRules rules) {
    return c == '/' || (rules == PathRules::Windows && c == '\\');
}

// "D:", a drive's letter and colon: on Windows the folder in which a name follows it.
bool IsBareDrive(std::string_view folder, PathRules rules) {
    if (rules != PathRules::Windows || folder.size() != 2 || folder[1] != ':') return false;
    const char letter = folder[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

}  // namespace

std::string FolderPrefix(std::string_view folder, PathRules rules) {
    std::string prefix(folder);
    if (prefix.empty() || IsSeparator(prefix.back(), rules) || IsBareDrive(prefix, rules)) {
        return prefix;
    }
    prefix += rules == PathRules::Windows ? '\\' : '/';
    return prefix;
}

std::string InFolder(std::string_view folder, std::string_view name, PathRules rules) {
    std::string path = FolderPrefix(folder, rules);
    path += name;
    return path;
}

std::string FolderItself(std::string_view folder, PathRules rules) {
    size_t end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1], rules)) --end;
    // All separators: the root of the system or of the current drive. "D:\": D's root.
    if (end == 0) return std::string(folder.substr(0, 1));
    if (IsBareDrive(folder.substr(0, end), rules) && end < folder.size()) ++end;
    return std::string(folder.substr(0, end));
}
