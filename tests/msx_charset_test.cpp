#include "text/msx_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace {

TEST(MsxCharset, GraphicCharacters) {
    EXPECT_EQ(MsxBytesToText("\x01\x41"), "☺");
    EXPECT_EQ(MsxBytesToText("\x01\x43\x01\x44"), "♥♦");
    EXPECT_EQ(MsxBytesToText("\x01\x50"), "⟊");
    EXPECT_EQ(MsxBytesToText("\x01\x55\x01\x57"), "┼─");
    EXPECT_EQ(MsxBytesToText("\x01\x5F"), "\U0001FBAF");
    // Only 0x41..0x5F make a graphic character; otherwise 0x01 stands for itself.
    EXPECT_EQ(MsxBytesToText("\x01\x40"), "☺@");
    EXPECT_EQ(MsxBytesToText("\x01\x60"), "☺`");
    EXPECT_EQ(MsxBytesToText("A\x01"), "A☺");
    EXPECT_EQ(MsxBytesToText("\x01\x01\x41"), "☺☺");
}

TEST(MsxCharset, EveryByteIsOneVisibleCharacter) {
    EXPECT_EQ(MsxBytesToText("PRINT \"Hi\"~"), "PRINT \"Hi\"~");
    EXPECT_EQ(MsxBytesToText("\x80\x81\x9E\xA0\xA5\xB8"), "Çü₧áÑĲ");
    EXPECT_EQ(MsxBytesToText("\xC0\xD3\xDB\xDF"), "▂▘█▀");
    EXPECT_EQ(MsxBytesToText("\xE0\xE1\xEA\xF1\xFB\xFD\xFE"), "αßΩ±√²■");
    EXPECT_EQ(MsxBytesToText("\x7F"), "⌂");
    // Controls show as their graphic characters, so that no control reaches a terminal.
    EXPECT_EQ(MsxBytesToText(std::string("\x00\x07\x0A\x0D\x1B", 5)), " •◙♪┘");
    for (int byte = 0; byte < 256; ++byte) {
        char32_t c = MsxChar(static_cast<unsigned char>(byte));
        EXPECT_TRUE(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0)) << byte;
        std::string text(1, static_cast<char>(byte));
        EXPECT_EQ(CharCount(MsxBytesToText(text)), 1u) << byte;
    }
}

}  // namespace
