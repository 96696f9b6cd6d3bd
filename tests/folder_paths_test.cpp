// A folder and a name joined by the rules of either system, and the build's own rules.
#include "core/folder_paths.h"

#include <gtest/gtest.h>

namespace {

constexpr PathRules kPosix = PathRules::Posix;
constexpr PathRules kWindows = PathRules::Windows;

}  // namespace

TEST(FolderPaths, OneSeparatorBetweenFolderAndName) {
    struct Case {
        PathRules Rules;
        const char* Folder;
        const char* Joined;  // the folder and "GAME.TXT"
    };
    const Case cases[] = {
        {kPosix, "out", "out/GAME.TXT"},
        {kPosix, "out/", "out/GAME.TXT"},
        {kPosix, "/", "/GAME.TXT"},
        {kPosix, "", "GAME.TXT"},
        {kPosix, "D:", "D:/GAME.TXT"},  // a folder of that name
        {kPosix, "out\\", "out\\/GAME.TXT"},
        {kWindows, "Z:\\out", "Z:\\out\\GAME.TXT"},
        {kWindows, "Z:\\out\\", "Z:\\out\\GAME.TXT"},
        {kWindows, "Z:\\out/", "Z:\\out/GAME.TXT"},
        {kWindows, "D:", "D:GAME.TXT"},  // the current folder of drive D
        {kWindows, "d:", "d:GAME.TXT"},
        {kWindows, "D:\\", "D:\\GAME.TXT"},
        {kWindows, "\\", "\\GAME.TXT"},
        {kWindows, "", "GAME.TXT"},
        {kWindows, "1:", "1:\\GAME.TXT"},  // no drive
        {kWindows, "abs2", "abs2\\GAME.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        EXPECT_EQ(InFolder(c.Folder, "GAME.TXT", c.Rules), c.Joined);
        EXPECT_EQ(FolderPrefix(c.Folder, c.Rules) + "GAME.TXT", c.Joined);
    }
}

TEST(FolderPaths, TheFolderItselfKeepsItsRoot) {
    struct Case {
        PathRules Rules;
        const char* Folder;
        const char* Itself;
    };
    const Case cases[] = {
        {kPosix, "out//", "out"},
        {kPosix, "/", "/"},
        {kPosix, "///", "/"},
        {kPosix, "", ""},
        {kPosix, "out\\", "out\\"},
        {kWindows, "out\\/", "out"},
        {kWindows, "D:\\", "D:\\"},
        {kWindows, "D:\\\\", "D:\\"},
        {kWindows, "D:", "D:"},
        {kWindows, "D:\\out\\", "D:\\out"},
        {kWindows, "\\", "\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderItself(c.Folder, c.Rules), c.Itself) << c.Folder;
}

TEST(FolderPaths, TheBuildJoinsAsItsSystem) {
#ifdef _WIN32
    EXPECT_EQ(kSystemPathRules, PathRules::Windows);
    EXPECT_EQ(InFolder("D:", "GAME.TXT"), "D:GAME.TXT");
#else
    EXPECT_EQ(kSystemPathRules, PathRules::Posix);
    EXPECT_EQ(InFolder("D:", "GAME.TXT"), "D:/GAME.TXT");
#endif
}
