// A row of cells: characters and attributes put at columns, "~hot~" texts, UTF-8, and
// clipping at both ends of the row.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/utf8.h"
#include "tv/draw_buffer.h"

namespace {

std::string CharsOf(const TDrawBuffer& buffer) {
    std::string text;
    for (int x = 0; x < buffer.Width(); ++x) AppendUtf8(text, buffer[x].Char);
    return text;
}

// One hex digit per cell: the attribute's foreground, enough to tell the colours of a test apart.
std::string ForegroundsOf(const TDrawBuffer& buffer) {
    std::string digits;
    for (int x = 0; x < buffer.Width(); ++x) digits += "0123456789ABCDEF"[buffer[x].Attr & 0x0F];
    return digits;
}

// A row of `width` dots in attribute 0x11, so that untouched cells stand out.
TDrawBuffer DottedRow(int width) {
    TDrawBuffer buffer(width);
    buffer.MoveChar(0, U'.', 0x11, width);
    return buffer;
}

TEST(TvDrawBufferTest, StartsAsBlanksInLightGrey) {
    TDrawBuffer buffer(3);
    EXPECT_EQ(buffer.Width(), 3);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(buffer[x], (TCell{U' ', 0x07}));
    EXPECT_EQ(TDrawBuffer(-4).Width(), 0);
}

TEST(TvDrawBufferTest, MoveCharFillsARunClippedToTheRow) {
    struct Case {
        int X;
        int Count;
        const char* Chars;
    };
    for (const Case& c : {Case{2, 3, "..###..."}, Case{-2, 4, "##......"}, Case{6, 5, "......##"},
                          Case{-3, 20, "########"}, Case{8, 2, "........"}, Case{3, 0, "........"}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.X << ", count " << c.Count);
        TDrawBuffer buffer = DottedRow(8);
        buffer.MoveChar(c.X, U'#', 0x1E, c.Count);
        EXPECT_EQ(CharsOf(buffer), c.Chars);
        for (int x = 0; x < 8; ++x) EXPECT_EQ(buffer[x].Attr, buffer[x].Char == U'#' ? 0x1E : 0x11);
    }
}

TEST(TvDrawBufferTest, AttributeZeroKeepsTheCellsAttribute) {
    TDrawBuffer buffer = DottedRow(6);
    buffer.MoveChar(0, U'-', 0, 2);
    buffer.MoveStr(2, "ab", 0);
    buffer.MoveCStr(4, "~c~d", 0, 0);
    EXPECT_EQ(CharsOf(buffer), "--abcd");
    EXPECT_EQ(ForegroundsOf(buffer), "111111");
}

TEST(TvDrawBufferTest, MoveStrPutsOneCellPerCharacter) {
    TDrawBuffer buffer = DottedRow(8);
    // Two-, three- and four-byte characters each take one cell.
    EXPECT_EQ(buffer.MoveStr(1, "é░■\U0001F600", 0x1F), 4);
    EXPECT_EQ(CharsOf(buffer), ".é░■\U0001F600...");
    EXPECT_EQ(ForegroundsOf(buffer), "1FFFF111");
    // A byte that is not UTF-8 shows as the replacement character, in its own cell.
    EXPECT_EQ(buffer.MoveStr(0, "a\xFF" "b", 0x1F), 3);
    EXPECT_EQ(CharsOf(buffer).substr(0, 5), "a\uFFFDb");
}

TEST(TvDrawBufferTest, MoveStrClipsAtBothEndsAndCountsTheColumnsItTook) {
    struct Case {
        int X;
        std::string_view Text;
        int Taken;  // columns from x up to the end of the text or the row
        const char* Chars;
    };
    for (const Case& c : {Case{0, "abc", 3, "abc..."}, Case{4, "abc", 2, "....ab"},
                          Case{5, "ééé", 1, ".....é"}, Case{6, "abc", 0, "......"},
                          Case{-2, "abcd", 4, "cd...."}, Case{-1, "abcdefghij", 7, "bcdefg"}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.X << ", " << c.Text);
        TDrawBuffer buffer = DottedRow(6);
        EXPECT_EQ(buffer.MoveStr(c.X, c.Text, 0x1E), c.Taken);
        EXPECT_EQ(CharsOf(buffer), c.Chars);
    }
}

TEST(TvDrawBufferTest, MoveCStrDrawsTheHotLettersInTheirOwnColour) {
    struct Case {
        std::string_view Text;
        const char* Chars;
        const char* Foregrounds;  // 4 for the hot attribute 0x74, 0 for 0x70, 1 untouched
        int Taken;
    };
    for (const Case& c : {Case{"~F~ile", "File....", "40001111", 4},
                          Case{"E~x~it", "Exit....", "04001111", 4},
                          Case{"~Alt-X~ Exit", "Alt-X Ex", "44444000", 8},
                          Case{"~A~b~C~d", "AbCd....", "40401111", 4},
                          Case{"~é~té", "été.....", "40011111", 3},
                          Case{"plain", "plain...", "00000111", 5}}) {
        SCOPED_TRACE(c.Text);
        TDrawBuffer buffer = DottedRow(8);
        EXPECT_EQ(buffer.MoveCStr(0, c.Text, 0x70, 0x74), c.Taken);
        EXPECT_EQ(CharsOf(buffer), c.Chars);
        EXPECT_EQ(ForegroundsOf(buffer), c.Foregrounds);
    }
}

TEST(TvDrawBufferTest, MoveCStrClipsAtBothEnds) {
    TDrawBuffer right = DottedRow(6);
    EXPECT_EQ(right.MoveCStr(3, "~O~pen", 0x70, 0x74), 3);
    EXPECT_EQ(CharsOf(right), "...Ope");
    EXPECT_EQ(ForegroundsOf(right), "111400");

    TDrawBuffer left = DottedRow(6);
    EXPECT_EQ(left.MoveCStr(-1, "~O~pen", 0x70, 0x74), 4);
    EXPECT_EQ(CharsOf(left), "pen...");
    EXPECT_EQ(ForegroundsOf(left), "000111");
}

TEST(TvDrawBufferTest, PutCharAndPutAttributeChangeOneHalfOfACell) {
    TDrawBuffer buffer = DottedRow(3);
    buffer.PutChar(0, U'x');
    buffer.PutAttribute(1, 0x4E);
    buffer.PutChar(-1, U'y');
    buffer.PutChar(3, U'y');
    buffer.PutAttribute(3, 0x4E);
    EXPECT_EQ(buffer[0], (TCell{U'x', 0x11}));
    EXPECT_EQ(buffer[1], (TCell{U'.', 0x4E}));
    EXPECT_EQ(buffer[2], (TCell{U'.', 0x11}));
}

TEST(TvDrawBufferTest, CStrLenCountsCellsWithoutTheMarks) {
    struct Case {
        std::string_view Text;
        int Length;
    };
    for (const Case& c : {Case{"", 0}, Case{"~F~ile", 4}, Case{"E~x~it", 4}, Case{"~Alt-X~ Exit", 10},
                          Case{"~~", 0}, Case{"~░~é", 2}, Case{"Save ~a~s...", 10}}) {
        EXPECT_EQ(CStrLen(c.Text), c.Length) << c.Text;
    }
}

TEST(TvDrawBufferTest, HotKeyOfIsTheFirstMarkedCharacterInUpperCase) {
    struct Case {
        std::string_view Text;
        char32_t Key;
    };
    for (const Case& c : {Case{"~F~ile", U'F'}, Case{"E~x~it", U'X'}, Case{"~1~ One", U'1'},
                          Case{"Save ~a~s...", U'A'}, Case{"~é~té", U'é'}, Case{"None", 0},
                          Case{"", 0}, Case{"dangling~", 0}, Case{"~a~b~c~", U'A'}}) {
        EXPECT_EQ(uint32_t(HotKeyOf(c.Text)), uint32_t(c.Key)) << c.Text;
    }
}

}  // namespace
