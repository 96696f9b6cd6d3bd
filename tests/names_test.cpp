#include "core/names.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

TEST(Names, SplitPathJoinsBack) {
    struct Case { const char* path; const char* dir; const char* base; const char* ext; };
    const Case cases[] = {
        {"C:\\TAPES\\GAME.RAW", "C:\\TAPES\\", "GAME", ".RAW"},
        {"A.B.RAW", "", "A.B", ".RAW"},
        {"C:\\MY.DIR\\GAME", "C:\\MY.DIR\\", "GAME", ""},
        {"/home/u.v/tapes/GAME", "/home/u.v/tapes/", "GAME", ""},
        {"/home/u.v/tapes/GAME.RAW", "/home/u.v/tapes/", "GAME", ".RAW"},
        {"GAME.", "", "GAME", "."},
        {"/t/.RAW", "/t/", "", ".RAW"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.Directory, c.dir) << c.path;
        EXPECT_EQ(parts.BaseName, c.base) << c.path;
        EXPECT_EQ(parts.Extension, c.ext) << c.path;
        EXPECT_EQ(parts.Directory + parts.BaseName + parts.Extension, c.path);
    }
}

TEST(Names, DerivedName) {
    EXPECT_EQ(DerivedName("C:\\TAPES\\GAME.RAW", "MSR"), "C:\\TAPES\\GAME.MSR");
    EXPECT_EQ(DerivedName("GAME", "MSR"), "GAME.MSR");
    EXPECT_EQ(DerivedName("GAME.", "MSR"), "GAME.MSR");
    EXPECT_EQ(DerivedName("C:\\TAPES\\.RAW", "MSR"), "C:\\TAPES\\.MSR");
    EXPECT_EQ(DerivedName("C:\\MY.DIR\\GAME", "MSR"), "C:\\MY.DIR\\GAME.MSR");
    EXPECT_EQ(DerivedName("/home/u.v/tapes/GAME", "MSR"), "/home/u.v/tapes/GAME.MSR");
    std::string longPath = "/" + std::string(400, 'd') + "/GAME.RAW";  // never cut
    EXPECT_EQ(DerivedName(longPath, "MSR"), longPath.substr(0, longPath.size() - 3) + "MSR");
}

TEST(Names, ExtOfKeepsCaseAndNameOfTakesBase) {
    EXPECT_EQ(ExtOf("game.txt"), ".txt");
    EXPECT_EQ(ExtOf("GAME"), "");
    EXPECT_EQ(NameOf("C:\\X\\AB.RAW"), "AB");
}

TEST(Names, TapeNameIsSixBytes) {
    EXPECT_EQ(TapeName("C:\\X\\AB.RAW"), "AB    ");
    EXPECT_EQ(TapeName("LONGNAME.CAS"), "LONGNA");
    EXPECT_EQ(TapeName("/t/.RAW"), "      ");
    EXPECT_EQ(TapeName("/x.y/PROGRAMME.RAW"), "PROGRA");
    EXPECT_EQ(TapeName("\xD0\x98\xD0\x93\xD0\xA0\xD0\x90.TXT"), "\xD0\x98\xD0\x93\xD0\xA0");
}

TEST(Text, IntToTextAndMaxOf) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToText(2147483647), "2147483647");
    EXPECT_EQ(MaxOf(3, 3), 3);
    EXPECT_EQ(MaxOf(-5, 1), 1);
}
