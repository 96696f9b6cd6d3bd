// The path rules of tv/paths.h by the system the program runs on, with its home directory
// (tv/directory.h).
#pragma once

#include <string>
#include <string_view>

std::string NormalizePath(std::string_view absolutePath);
std::string ExpandFileName(std::string_view directory, std::string_view typed);
std::string JoinPath(const std::string& directory, std::string_view name);
