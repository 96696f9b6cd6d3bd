// Names between the program's UTF-8 and the UTF-16 of the Windows calls.
#include "text/utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf16Test, NamesGoThereAndBack) {
    struct Case {
        const char* Utf8;
        std::u16string Utf16;
    };
    const Case cases[] = {
        {"GAME.RAW", u"GAME.RAW"},
        {"Игра.raw", u"Игра.raw"},
        {"♫ \xF0\x9F\x98\x80", u"♫ \xD83D\xDE00"},  // beyond U+FFFF: a surrogate pair
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.Utf8), c.Utf16) << c.Utf8;
        EXPECT_EQ(Utf16ToUtf8(c.Utf16), c.Utf8) << c.Utf8;
    }
}

TEST(Utf16Test, ASurrogateWithoutItsPairComesBackAsItWas) {
    const std::u16string lone = {u'a', 0xD800, u'b', 0xDC01};
    const std::string narrow = Utf16ToUtf8(lone);
    EXPECT_EQ(narrow, "a\xED\xA0\x80" "b\xED\xB0\x81");
    EXPECT_EQ(Utf8ToUtf16(narrow), lone);
    // A high surrogate at the very end, and two highs in a row.
    const std::u16string ends = {0xD83D, 0xD83D};
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(ends)), ends);
}

TEST(Utf16Test, ABadByteBecomesTheReplacementCharacter) {
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\xFFFD" "b");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\xFFFD");            // cut short
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0"), u"\xFFFD\xFFFD");  // a surrogate's start, cut short
}

}  // namespace
