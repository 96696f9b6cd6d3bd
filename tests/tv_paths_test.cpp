// The path rules of both systems, tried on either: the file dialog takes its system's.
#include "tv/paths.h"

#include <gtest/gtest.h>

namespace {

constexpr TPathStyle kPosix = TPathStyle::Posix;
constexpr TPathStyle kWindows = TPathStyle::Windows;

TEST(PathRulesTest, RootsOfWindowsPaths) {
    struct Case {
        const char* Path;
        size_t Root;
    };
    const Case cases[] = {
        {"C:\\", 3},          {"c:/x", 3},
        {"C:", 0},            {"C:x", 0},  // on the drive, but in its current directory
        {"\\x", 0},           {"x\\y", 0},
        {"\\\\srv\\share", 11}, {"\\\\srv\\share\\", 12}, {"//srv/share/x", 12},
        {"\\\\srv", 5},       {"1:\\", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RootLength(c.Path, kWindows), c.Root) << c.Path;
    EXPECT_EQ(RootLength("/x", kPosix), 1u);
    EXPECT_EQ(RootLength("C:\\x", kPosix), 0u);
    EXPECT_EQ(RootLength("\\\\srv\\share", kPosix), 0u);
}

TEST(PathRulesTest, NormalizedPaths) {
    struct Case {
        TPathStyle Style;
        const char* Path;
        const char* Normal;
    };
    const Case cases[] = {
        {kPosix, "/a/./b//c/../d", "/a/b/d"},
        {kPosix, "/a\\b/", "/a\\b"},  // a backslash is part of a POSIX name
        {kWindows, "C:\\a\\.\\b\\\\c\\..\\d", "C:\\a\\b\\d"},
        {kWindows, "c:/a/b/", "C:\\a\\b"},
        {kWindows, "C:\\a/b\\c", "C:\\a\\b\\c"},
        {kWindows, "C:\\", "C:\\"},
        {kWindows, "C:/", "C:\\"},
        {kWindows, "C:\\..\\..", "C:\\"},  // no higher than the drive's root
        {kWindows, "C:\\a\\..", "C:\\"},
        {kWindows, "\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
        {kWindows, "//srv/share", "\\\\srv\\share\\"},
        {kWindows, "\\\\srv\\share\\..", "\\\\srv\\share\\"},  // nor than the share
        {kWindows, "C:\\Отчёты\\x.raw", "C:\\Отчёты\\x.raw"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizePath(c.Path, c.Style), c.Normal) << c.Path;
}

TEST(PathRulesTest, TypedNamesOnWindows) {
    const char* directory = "C:\\Tapes\\Games";
    const char* home = "C:\\Users\\ann";
    struct Case {
        const char* Typed;
        const char* Full;
    };
    const Case cases[] = {
        {"x.raw", "C:\\Tapes\\Games\\x.raw"},
        {"..\\x.raw", "C:\\Tapes\\x.raw"},
        {"../x.raw", "C:\\Tapes\\x.raw"},
        {"sub\\", "C:\\Tapes\\Games\\sub"},
        {"D:\\music\\a.raw", "D:\\music\\a.raw"},
        {"d:/music/", "D:\\music"},
        {"\\x.raw", "C:\\x.raw"},      // the root of the current drive
        {"/x.raw", "C:\\x.raw"},
        {"D:", "D:\\"},                // another drive: its root
        {"D:x.raw", "D:\\x.raw"},
        {"c:x.raw", "C:\\Tapes\\Games\\x.raw"},  // this drive: the current directory
        {"C:", "C:\\Tapes\\Games"},
        {"\\\\srv\\share\\t.raw", "\\\\srv\\share\\t.raw"},
        {"//srv/share", "\\\\srv\\share\\"},
        {"~", "C:\\Users\\ann"},
        {"~\\t\\x.raw", "C:\\Users\\ann\\t\\x.raw"},
        {"~/t", "C:\\Users\\ann\\t"},
        {"~x", "C:\\Tapes\\Games\\~x"},
        {"*.RAW", "C:\\Tapes\\Games\\*.RAW"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandFileName(directory, c.Typed, home, kWindows), c.Full) << c.Typed;
    }
    // From a share, "\x" is at the share's root.
    EXPECT_EQ(ExpandFileName("\\\\srv\\share\\a", "\\x", home, kWindows), "\\\\srv\\share\\x");
    EXPECT_EQ(ExpandFileName("\\\\srv\\share\\a", "..\\..", home, kWindows), "\\\\srv\\share\\");
    // POSIX takes none of this: a backslash and a colon are parts of names.
    EXPECT_EQ(ExpandFileName("/t", "D:\\x", "/home/ann", kPosix), "/t/D:\\x");
    EXPECT_EQ(ExpandFileName("/t", "~/x", "/home/ann", kPosix), "/home/ann/x");
}

TEST(PathRulesTest, LastNameAndTheWayBack) {
    struct Case {
        TPathStyle Style;
        const char* Path;
        const char* Directory;
        const char* Name;
    };
    const Case splits[] = {
        {kPosix, "/", "/", ""},
        {kPosix, "/a", "/", "a"},
        {kPosix, "/a/b.raw", "/a", "b.raw"},
        {kWindows, "C:\\", "C:\\", ""},
        {kWindows, "C:\\a", "C:\\", "a"},
        {kWindows, "C:\\a\\*.RAW", "C:\\a", "*.RAW"},
        {kWindows, "\\\\srv\\share\\", "\\\\srv\\share\\", ""},
        {kWindows, "\\\\srv\\share\\x", "\\\\srv\\share\\", "x"},
    };
    for (const Case& c : splits) {
        TPathSplit split = SplitLastName(c.Path, c.Style);
        EXPECT_EQ(split.Directory, c.Directory) << c.Path;
        EXPECT_EQ(split.Name, c.Name) << c.Path;
    }

    struct Below {
        TPathStyle Style;
        const char* Inner;
        const char* Outer;
        const char* Name;
    };
    const Below below[] = {
        {kPosix, "/a/b/c", "/a", "b"},
        {kPosix, "/a/b", "/", "a"},
        {kPosix, "/ab", "/a", ""},
        {kPosix, "/A/b", "/a", ""},
        {kPosix, "/a", "/a", ""},
        {kWindows, "C:\\Tapes\\Games", "C:\\", "Tapes"},
        {kWindows, "C:\\TAPES\\Games\\x", "c:\\tapes", "Games"},  // letter case aside
        {kWindows, "C:\\Tapesx", "C:\\Tapes", ""},
        {kWindows, "D:\\Tapes", "C:\\", ""},
        {kWindows, "\\\\srv\\share\\a", "\\\\srv\\share\\", "a"},
    };
    for (const Below& c : below) {
        EXPECT_EQ(NameBelow(c.Inner, c.Outer, c.Style), c.Name) << c.Inner << " in " << c.Outer;
    }
}

TEST(PathRulesTest, NamesAreTheSameInAnyCaseOnWindowsOnly) {
    EXPECT_TRUE(SameName("GAME.RAW", "game.raw", kWindows));
    EXPECT_TRUE(SameName("ИГРА.RAW", "игра.raw", kWindows));
    EXPECT_FALSE(SameName("GAME.RAW", "GAME.RAX", kWindows));
    EXPECT_FALSE(SameName("GAME.RAW", "game.raw", kPosix));
    EXPECT_TRUE(SameName("GAME.RAW", "GAME.RAW", kPosix));
    EXPECT_EQ(PathSeparator(kWindows), '\\');
    EXPECT_EQ(PathSeparator(kPosix), '/');
    EXPECT_TRUE(IsPathSeparator('/', kWindows));
    EXPECT_FALSE(IsPathSeparator('\\', kPosix));
}

}  // namespace
