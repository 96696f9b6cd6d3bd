// Names in a folder the user gave (rescue, unpack, the pictures): a folder and a name joined
// as the system joins them, so that no name gets two separators or the wrong one.
#pragma once

#include <string>
#include <string_view>

// POSIX: '/' separates. Windows: '\' and '/' separate, '\' is written, and "D:" alone is
// the current folder of drive D, "D:\" its root.
enum class PathRules { Posix, Windows };

// The rules of the system the build is for (files_posix.cpp, files_windows.cpp).
extern const PathRules kSystemPathRules;

// The folder as the start of the names in it: with the system's separator at its end,
// unless it ends with a separator already, is empty (the current folder) or is a bare
// drive on Windows. FolderPrefix("out") is "out\" on Windows, "out/" on POSIX.
std::string FolderPrefix(std::string_view folder, PathRules rules = kSystemPathRules);

// A name in the folder: InFolder("D:", "GAME.TXT") is "D:GAME.TXT" on Windows, in the
// current folder of D; InFolder("D:\\", "GAME.TXT") is "D:\GAME.TXT".
std::string InFolder(std::string_view folder, std::string_view name,
                     PathRules rules = kSystemPathRules);

// The folder itself, to make or open: without separators at its end, but a root ("/",
// "D:\", "\") keeps its own and a bare drive stays as it is.
std::string FolderItself(std::string_view folder, PathRules rules = kSystemPathRules);
