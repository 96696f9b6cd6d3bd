#include "tv/system_paths.h"

#include "tv/directory.h"
#include "tv/paths.h"

std::string NormalizePath(std::string_view absolutePath) {
    return NormalizePath(absolutePath, kSystemPathStyle);
}

std::string ExpandFileName(std::string_view directory, std::string_view typed) {
    return ExpandFileName(directory, typed, HomeDirectory(), kSystemPathStyle);
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    return JoinPath(directory, name, kSystemPathStyle);
}
