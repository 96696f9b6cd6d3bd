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
    EXPECT_EQ(TapeName("C:\\X\\AB.RAW").Bytes, "AB    ");
    EXPECT_EQ(TapeName("LONGNAME.CAS").Bytes, "LONGNA");
    EXPECT_EQ(TapeName("/t/.RAW").Bytes, "      ");
    EXPECT_EQ(TapeName("/x.y/PROGRAMME.RAW").Bytes, "PROGRA");
    EXPECT_FALSE(TapeName("LONGNAME.CAS").Replaced);
}

// The characters of the name in code page 866, one byte each, never a character cut; a
// character that the code page lacks is '?'. Only the six that go on the tape count.
TEST(Names, TapeNameIsInCodePage866) {
    struct Case { const char* path; const char* bytes; bool replaced; };
    const Case cases[] = {
        {"/t/\u0418\u0413\u0420\u0410.TXT", "\x88\x83\x90\x80  ", false},  // ИГРА
        {"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430.CAS",
         "\x8F\xE0\xAE\xA3\xE0\xA0", false},                            // Программа
        {"\u0401\u0451\u2591\u25A0.BIN", "\xF0\xF1\xB0\xFE  ", false},    // Ёё░■
        {"a\U0001F600b.TXT", "a?b   ", true},                                // 😀
        {"caf\u00E9.TXT", "caf?  ", true},                                   // é
        {"a\x01" "b.TXT", "a?b   ", true},                                   // a control byte
        {"\u263A.TXT", "?     ", true},                                      // ☺, the glyph of 0x01
        {"x\xFFy.TXT", "x?y   ", true},                                      // not UTF-8
        {"ABCDEF\U0001F600.TXT", "ABCDEF", false},                           // cut off anyway
        {"ABCDE\U0001F600.TXT", "ABCDE?", true},
        {"what?.TXT", "what? ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TapeNameBytes name = TapeName(c.path);
        EXPECT_EQ(name.Bytes, c.bytes);
        EXPECT_EQ(name.Replaced, c.replaced);
    }
}

TEST(Text, IntToTextAndMaxOf) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToText(2147483647), "2147483647");
    EXPECT_EQ(MaxOf(3, 3), 3);
    EXPECT_EQ(MaxOf(-5, 1), 1);
}
