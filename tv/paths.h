// How paths are built, for POSIX and for Windows: pure functions of the text, with the rules
// of either system, so that both can be tried anywhere. The file dialog uses those of the
// system it runs on (kSystemPathStyle).
//
// POSIX: '/' separates, "/" is the root, letter case counts.
// Windows: '\' and '/' separate ('\' is written), a root is a drive ("C:\", its letter
// written in capitals) or a share ("\\server\share\"), letter case does not count. "\x" is
// x at the root of the current directory's drive or share; "D:x" is x in the current
// directory when that is on drive D, else at the root of D.
// On both, "~" and "~" with a separator and more start at the home directory.
#pragma once

#include <string>
#include <string_view>

enum class TPathStyle { Posix, Windows };

// The style of the system the program runs on.
extern const TPathStyle kSystemPathStyle;

bool IsPathSeparator(char c, TPathStyle style);
// '/' or '\': what the style writes between names.
char PathSeparator(TPathStyle style);

// The length of the root at the start of an absolute path; 0 for a relative one (on
// Windows also for "\x" and "D:x", which need the current directory to be whole).
size_t RootLength(std::string_view path, TPathStyle style);

// An absolute path without empty, "." or ".." parts and without a separator at its end but
// in the root: "/a/./b//c/../d" is "/a/b/d", "c:/a/../b/" is "C:\b". ".." goes no higher
// than the root; symbolic links are not followed, so ".." goes back the way the user came.
std::string NormalizePath(std::string_view absolutePath, TPathStyle style);

// A name typed in `directory` (absolute) as a normalized full one.
std::string ExpandFileName(std::string_view directory, std::string_view typed,
                           std::string_view home, TPathStyle style);

std::string JoinPath(std::string_view directory, std::string_view name, TPathStyle style);

// The directory and the last name of a normalized absolute path; the root has itself as its
// directory and an empty name.
struct TPathSplit {
    std::string Directory;
    std::string Name;
};
TPathSplit SplitLastName(std::string_view path, TPathStyle style);

// Whether two names are the same name: byte for byte on POSIX, letter case aside on Windows.
bool SameName(std::string_view a, std::string_view b, TPathStyle style);

// When the normalized path `inner` lies below the normalized `outer`, the name of the part
// of it right below `outer` (the directory one came from when going up); else empty.
std::string NameBelow(std::string_view inner, std::string_view outer, TPathStyle style);
