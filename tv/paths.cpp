#include "tv/paths.h"

#include <vector>

#include "text/case_fold.h"

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }

// "\\server\share" and what follows: the length up to the share's end (its separator not
// included), or 0 when the path starts otherwise.
size_t ShareLength(std::string_view path) {
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 3 || !separator(path[0]) || !separator(path[1]) || separator(path[2])) {
        return 0;
    }
    size_t at = 2;
    while (at < path.size() && !separator(path[at])) ++at;  // the server
    if (at < path.size()) ++at;
    while (at < path.size() && !separator(path[at])) ++at;  // the share
    return at;
}

// The root of an absolute path as the style writes it.
std::string RootText(std::string_view path, size_t rootLength, TPathStyle style) {
    if (style == TPathStyle::Posix) return "/";
    if (rootLength == 0) return {};
    std::string root(path.substr(0, rootLength));
    for (char& c : root) {
        if (c == '/') c = '\\';
    }
    if (HasDrive(root) && root[0] >= 'a') root[0] = char(root[0] - 'a' + 'A');
    if (root.back() != '\\') root += '\\';
    return root;
}

}  // namespace

bool IsPathSeparator(char c, TPathStyle style) {
    return c == '/' || (style == TPathStyle::Windows && c == '\\');
}

char PathSeparator(TPathStyle style) { return style == TPathStyle::Windows ? '\\' : '/'; }

size_t RootLength(std::string_view path, TPathStyle style) {
    if (style == TPathStyle::Posix) return path.starts_with('/') ? 1 : 0;
    if (HasDrive(path)) {
        return path.size() >= 3 && IsPathSeparator(path[2], style) ? 3 : 0;
    }
    size_t share = ShareLength(path);
    if (share == 0) return 0;
    return share < path.size() ? share + 1 : share;
}

std::string NormalizePath(std::string_view absolutePath, TPathStyle style) {
    size_t rootLength = RootLength(absolutePath, style);
    std::string root = RootText(absolutePath, rootLength, style);
    std::vector<std::string_view> parts;
    size_t at = rootLength;
    while (at <= absolutePath.size()) {
        size_t end = at;
        while (end < absolutePath.size() && !IsPathSeparator(absolutePath[end], style)) ++end;
        std::string_view part = absolutePath.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string path = root;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) path += PathSeparator(style);
        path += parts[i];
    }
    return path;
}

std::string JoinPath(std::string_view directory, std::string_view name, TPathStyle style) {
    std::string path(directory);
    if (path.empty() || !IsPathSeparator(path.back(), style)) path += PathSeparator(style);
    path += name;
    return path;
}

std::string ExpandFileName(std::string_view directory, std::string_view typed,
                           std::string_view home, TPathStyle style) {
    std::string path;
    if (typed == "~" || (typed.size() > 1 && typed[0] == '~' && IsPathSeparator(typed[1], style))) {
        path = JoinPath(home, typed.substr(std::min<size_t>(typed.size(), 2)), style);
    } else if (RootLength(typed, style) > 0) {
        path = typed;
    } else if (style == TPathStyle::Windows && !typed.empty() && IsPathSeparator(typed[0], style)) {
        // From the root of the current directory's drive or share.
        path = RootText(directory, RootLength(directory, style), style) + std::string(typed.substr(1));
    } else if (style == TPathStyle::Windows && HasDrive(typed)) {
        // On another drive there is no directory of its own to start from: its root.
        std::string_view rest = typed.substr(2);
        if (HasDrive(directory) && SameName(directory.substr(0, 1), typed.substr(0, 1), style)) {
            path = JoinPath(directory, rest, style);
        } else {
            path = std::string(typed.substr(0, 2)) + "\\" + std::string(rest);
        }
    } else {
        path = JoinPath(directory, typed, style);
    }
    return NormalizePath(path, style);
}

TPathSplit SplitLastName(std::string_view path, TPathStyle style) {
    size_t rootLength = RootLength(path, style);
    size_t at = path.size();
    while (at > rootLength && !IsPathSeparator(path[at - 1], style)) --at;
    // `at` is where the last name starts: behind the root or behind a separator.
    std::string_view directory = path.substr(0, at);
    if (at > rootLength) directory.remove_suffix(1);
    return {std::string(directory), std::string(path.substr(at))};
}

bool SameName(std::string_view a, std::string_view b, TPathStyle style) {
    if (style == TPathStyle::Posix) return a == b;
    return FoldedChars(a) == FoldedChars(b);
}

std::string NameBelow(std::string_view inner, std::string_view outer, TPathStyle style) {
    if (inner.size() <= outer.size() || !SameName(inner.substr(0, outer.size()), outer, style)) {
        return {};
    }
    std::string_view rest = inner.substr(outer.size());
    // The root ends in its separator; any other directory is followed by one.
    if (outer.empty() || !IsPathSeparator(outer.back(), style)) {
        if (!IsPathSeparator(rest.front(), style)) return {};
        rest.remove_prefix(1);
    }
    size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end], style)) ++end;
    return std::string(rest.substr(0, end));
}
