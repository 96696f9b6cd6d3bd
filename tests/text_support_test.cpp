#include "text/case_fold.h"
#include "text/cp866.h"
#include "core/markup.h"
#include "core/log_lines.h"
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// ---- UTF-8 ----

TEST(Utf8, DecodesWellFormedSequences) {
    struct Case { const char* bytes; char32_t codePoint; };
    const Case cases[] = {
        {"A", U'A'},
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"\xC3\xA9", U'\u00E9'},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"\xE2\x82\xAC", U'\u20AC'},
        {"\xED\x9F\xBF", 0xD7FF},    // just below the surrogates
        {"\xEE\x80\x80", 0xE000},    // just above them
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const Case& c : cases) {
        std::string text = std::string("x") + c.bytes + "y";
        size_t at = 1;
        auto decoded = DecodeUtf8(text, at);
        ASSERT_TRUE(decoded.has_value()) << std::hex << unsigned(c.codePoint);
        EXPECT_EQ(*decoded, c.codePoint);
        EXPECT_EQ(at, text.size() - 1);  // past the sequence, not past the 'y'
        std::string encoded;
        AppendUtf8(encoded, c.codePoint);
        EXPECT_EQ(encoded, c.bytes);
    }
}

TEST(Utf8, RejectsMalformedSequencesAndKeepsThePosition) {
    const char* cases[] = {
        "\x80",                  // a continuation byte alone
        "\xBF",
        "\xC0\x80",              // overlong forms
        "\xC1\xBF",
        "\xE0\x9F\xBF",
        "\xF0\x8F\xBF\xBF",
        "\xED\xA0\x80",          // surrogates
        "\xED\xBF\xBF",
        "\xF4\x90\x80\x80",      // above U+10FFFF
        "\xF5\x80\x80\x80",
        "\xFF",
        "\xC3",                  // cut at the end of the text
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC3" "A",              // a continuation that is not one
        "\xE2\x82" "A",
        "\xF0\x9F\x98" "A",
    };
    for (const char* bytes : cases) {
        std::string text = std::string("x") + bytes;
        size_t at = 1;
        EXPECT_FALSE(DecodeUtf8(text, at).has_value()) << testing::PrintToString(text);
        EXPECT_EQ(at, 1u);
    }
    size_t end = 1;
    EXPECT_FALSE(DecodeUtf8("x", end).has_value());
}

TEST(Utf8, CutToCharsCountsCharactersAndNeverSplitsOne) {
    struct Case { std::string text; size_t count; std::string cut; };
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    const Case cases[] = {
        {mixed, 0, ""},
        {mixed, 1, "a"},
        {mixed, 2, "a\xC3\xA9"},
        {mixed, 3, "a\xC3\xA9\xE2\x82\xAC"},
        {mixed, 4, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {mixed, 5, mixed},
        {mixed, 100, mixed},
        {"", 3, ""},
        // Bytes that are not well-formed count one character each.
        {"\xFF" "ab", 2, "\xFF" "a"},
        {"\xE2\x82" "ab", 1, "\xE2"},
        {"\xE2\x82" "ab", 3, "\xE2\x82" "a"},
        {"\xC0\x80\xC3\xA9", 3, "\xC0\x80\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutToChars(c.text, c.count), c.cut)
            << testing::PrintToString(c.text) << " to " << c.count;
    }
}

// A bad byte is one character, shown as U+FFFD, and the next character starts right after
// it: a cut sequence never swallows the character that follows.
TEST(Utf8, NextCharStepsOverABadByteAsOneReplacementCharacter) {
    struct Case { std::string text; std::u32string chars; };
    const Case cases[] = {
        {"", U""},
        {"ab", U"ab"},
        {"a\xC3\xA9\xF0\x9F\x98\x80", U"a\u00E9\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xE2\x82" "A", U"\uFFFD\uFFFDA"},       // cut, then a character
        {"\xC0\x80", U"\uFFFD\uFFFD"},            // overlong: byte by byte
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\xF0\x9F\x98", U"x\uFFFD\uFFFD\uFFFD"},  // cut at the end
        {"\x80\xC3\xA9", U"\uFFFD\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(DecodeChars(c.text), c.chars);
        EXPECT_EQ(CharCount(c.text), c.chars.size());
        std::u32string stepped;
        for (size_t at = 0; at < c.text.size();) {
            const size_t before = at;
            stepped.push_back(NextChar(c.text, at));
            ASSERT_GT(at, before);
        }
        EXPECT_EQ(stepped, c.chars);
    }
}

// ---- code page 866 ----

TEST(Cp866, TapeBytesShowAsThePcShowedThem) {
    struct Case { unsigned char byte; const char* shown; };
    const Case cases[] = {
        {0x01, "\u263A"},  // ☺
        {0x1A, "\u2192"},  // →
        {0x41, "A"},
        {0x7E, "~"},
        {0x7F, "\u2302"},  // ⌂
        {0x80, "\u0410"},  // А
        {0x9F, "\u042F"},  // Я
        {0xA0, "\u0430"},  // а
        {0xAF, "\u043F"},  // п
        {0xB0, "\u2591"},  // ░
        {0xB1, "\u2592"},  // ▒
        {0xC4, "\u2500"},  // ─
        {0xDB, "\u2588"},  // █
        {0xDF, "\u2580"},  // ▀
        {0xE0, "\u0440"},  // р
        {0xEF, "\u044F"},  // я
        {0xF0, "\u0401"},  // Ё
        {0xF1, "\u0451"},  // ё
        {0xFE, "\u25A0"},  // ■
    };
    for (const Case& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(TapeBytesToText(byte), c.shown) << std::hex << unsigned(c.byte);
    }
}

// Whatever comes off a tape, the text is valid UTF-8, one printable character per byte.
TEST(Cp866, EveryByteBecomesOnePrintableCharacter) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    std::string text = TapeBytesToText(bytes);
    size_t at = 0;
    size_t count = 0;
    while (at < text.size()) {
        auto c = DecodeUtf8(text, at);
        ASSERT_TRUE(c.has_value()) << "at byte " << at;
        EXPECT_TRUE(*c >= 0x20 && *c != 0x7F && !(*c >= 0x80 && *c < 0xA0))
            << "byte " << count << " shows as control " << unsigned(*c);
        EXPECT_EQ(*c, Cp866Char(static_cast<unsigned char>(count)));
        ++count;
    }
    EXPECT_EQ(count, 256u);
}

// The way back, for names written to a tape: every printable byte's character gives the
// byte again; the control bytes' glyphs and characters outside the code page give nothing.
TEST(Cp866, PrintableCharactersGiveTheirBytesBack) {
    for (unsigned b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F) continue;
        const unsigned char byte = static_cast<unsigned char>(b);
        EXPECT_EQ(Cp866Byte(Cp866Char(byte)), std::optional<unsigned char>(byte))
            << std::hex << b;
    }
    // 0x00 shows as a blank, which is the blank's byte.
    for (unsigned b : {0x01u, 0x0Au, 0x1Au, 0x1Fu, 0x7Fu}) {
        EXPECT_EQ(Cp866Byte(Cp866Char(static_cast<unsigned char>(b))), std::nullopt)
            << std::hex << b;
    }
    for (char32_t c : {U'\0', U'\t', U'\x7F', U'\x9B', U'\u00E9', U'\u0490', U'\u20AC',
                       U'\U0001F600'}) {
        EXPECT_EQ(Cp866Byte(c), std::nullopt) << unsigned(c);
    }
    EXPECT_EQ(Cp866Byte(U' '), std::optional<unsigned char>(0x20));
    EXPECT_EQ(Cp866Byte(U'\u041F'), std::optional<unsigned char>(0x8F));  // П
    EXPECT_EQ(Cp866Byte(U'\u0440'), std::optional<unsigned char>(0xE0));  // р
}

TEST(Cp866, FileNamesKeepUtf8AndShowOtherBytesThroughTheTable) {
    struct Case { std::string name; std::string shown; };
    const Case cases[] = {
        {"/tapes/GAME.RAW", "/tapes/GAME.RAW"},
        {"/\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0/\xF0\x9F\x98\x80.txt",
         "/\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0/\xF0\x9F\x98\x80.txt"},  // игра/😀.txt
        {"a\x01" "b", "a\u263Ab"},                // control bytes as their glyphs
        {"a\nb\x7F", "a\u25D9b\u2302"},
        {"\x80X", "\u0410X"},                     // a lone continuation byte
        {"\xC0\x80", "\u2514\u0410"},             // an overlong form, byte by byte
        {"GAME\xD0", "GAME\u2568"},               // a sequence cut at the end
        {"\xC2\x9B" "31m", "\u252C\u042B" "31m"}, // a C1 control (CSI) is no character either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameToText(c.name), c.shown) << testing::PrintToString(c.name);
    }
}

// The input line edits a name by these steps, so a control or a bad byte must be a step of
// one byte, and a printable character one step however long.
TEST(Cp866, NextNameCharStepsByCharacterAndSplitsControlsIntoBytes) {
    struct Case { std::string name; std::u32string chars; std::vector<size_t> ends; };
    const Case cases[] = {
        {"a\xC3\xA9", U"a\u00E9", {1, 3}},
        {"\xF0\x9F\x98\x80", U"\U0001F600", {4}},
        {"\x01\x7F", U"\u263A\u2302", {1, 2}},
        {"\xC2\x85", U"\u252C\u0415", {1, 2}},        // NEL, a C1 control: ┬Е
        {"\xC2\xA0", U"\u00A0", {2}},                  // the first character past C1
        {"\xFF\xE2\x82" "A", U"\u00A0\u0442\u0412A", {1, 2, 3, 4}},  // bad bytes: т, В
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        std::u32string chars;
        std::vector<size_t> ends;
        for (size_t at = 0; at < c.name.size();) {
            chars.push_back(NextNameChar(c.name, at));
            ends.push_back(at);
        }
        EXPECT_EQ(chars, c.chars);
        EXPECT_EQ(ends, c.ends);
    }
}

// ---- letter case ----

TEST(CaseFold, CapitalsOfAsciiLatin1AndCyrillicBecomeSmall) {
    struct Case { char32_t from, to; };
    const Case cases[] = {
        {U'A', U'a'}, {U'Z', U'z'}, {U'@', U'@'}, {U'[', U'['}, {U'a', U'a'}, {U'7', U'7'},
        {U'\u00C0', U'\u00E0'},  // À
        {U'\u00DE', U'\u00FE'},  // Þ
        {U'\u00D7', U'\u00D7'},  // × is no letter
        {U'\u00DF', U'\u00DF'},  // ß has no capital here
        {U'\u00BF', U'\u00BF'},
        {U'\u0410', U'\u0430'},  // А
        {U'\u042F', U'\u044F'},  // Я
        {U'\u0401', U'\u0451'},  // Ё
        {U'\u0400', U'\u0450'},  // Ѐ
        {U'\u040F', U'\u045F'},  // Џ
        {U'\u0430', U'\u0430'},
        {U'\u0451', U'\u0451'},
        {U'\u0460', U'\u0460'},  // beyond the basic Cyrillic letters
        {U'\u03A3', U'\u03A3'},  // Greek stays
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(FoldCase(c.from)), uint32_t(c.to)) << std::hex << uint32_t(c.from);
    }
}

TEST(CaseFold, UpperAsciiTouchesOnlyTheAsciiSmallLetters) {
    struct Case { char32_t from, to; };
    const Case cases[] = {
        {U'a', U'A'}, {U'z', U'Z'}, {U'`', U'`'}, {U'{', U'{'}, {U'Q', U'Q'}, {U'5', U'5'},
        {U'\u00E9', U'\u00E9'}, {U'\u0430', U'\u0430'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(UpperAscii(c.from)), uint32_t(c.to)) << std::hex << uint32_t(c.from);
    }
}

// Folded, names compare letter case aside; a bad byte stays apart from every other byte
// and from every character, also from the one it shows as.
TEST(CaseFold, FoldedCharsKeepBadBytesApart) {
    EXPECT_EQ(FoldedChars("G\xC3\x89\xD0\x81.Raw"), FoldedChars("g\xC3\xA9\xD1\x91.rAW"));  // Éё
    EXPECT_EQ(FoldedChars("a\xFF"), (std::u32string{U'a', char32_t(0x1100FF)}));
    EXPECT_EQ(FoldedChars("\xE2\x82" "A"), (std::u32string{0x1100E2, 0x110082, U'a'}));
    EXPECT_NE(FoldedChars("\x80"), FoldedChars("\xA0"));  // А and а through the table
    EXPECT_NE(FoldedChars("\xA0"), FoldedChars("\xD0\xB0"));
    EXPECT_NE(FoldedChars("\xFF"), FoldedChars("\xEF\xBF\xBD"));  // not U+FFFD either
}

// ---- colour markup ----

using Runs = std::vector<std::pair<std::string, int>>;

// The visible pieces with their attributes; neighbours of one attribute are joined,
// since how the text is split between calls does not show.
Runs RunsOf(std::string_view line, uint8_t base = 23) {
    Runs runs;
    ForEachMarkupRun(line, base, [&](std::string_view text, uint8_t attribute) {
        if (!runs.empty() && runs.back().second == attribute) {
            runs.back().first += text;
        } else {
            runs.emplace_back(std::string(text), attribute);
        }
    });
    return runs;
}

TEST(Markup, MarkersAndBars) {
    struct Case { std::string line; Runs runs; };
    const Case cases[] = {
        {"plain", {{"plain", 23}}},
        {"", {}},
        {"x|31|y", {{"x", 23}, {"y", 31}}},
        {"a|31|b|23|c", {{"a", 23}, {"b", 31}, {"c", 23}}},
        {"a||b", {{"a|b", 23}}},
        {"|31|a||b", {{"a|b", 31}}},      // the bar takes the current attribute
        {"abc||", {{"abc", 23}}},         // a trailing "||" draws nothing
        {"||", {}},
        {"abc|31|", {{"abc", 23}}},       // a marker at the very end has no effect
        {"abc|31", {{"abc", 23}}},
        {"|31|", {}},
        {"ab|cd", {{"ab", 23}}},          // a lone bar hides the rest
        {"ab|", {{"ab", 23}}},
        {"a|x1|b", {{"ab", 23}}},         // not a number: ignored
        {"a|-1|b", {{"ab", 23}}},
        {"a| 31|b", {{"ab", 23}}},
        {"a|300|b", {{"a", 23}, {"b", 44}}},  // the low eight bits
        {"a|99999999999999999999|b", {{"a", 23}, {"b", 255}}},
        {"a|0|b", {{"a", 23}, {"b", 0}}},
        {"a|||b", {{"a|", 23}}},          // "||", then a lone bar
        {"a|31||b", {{"a", 23}}},         // the marker's closing bar cannot open another
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunsOf(c.line), c.runs) << c.line;
        std::string visible;
        for (const auto& run : c.runs) visible += run.first;
        EXPECT_EQ(StripMarkup(c.line), visible) << c.line;
    }
}

TEST(Markup, BulletLineIsWhollyBrightWhite) {
    EXPECT_EQ(RunsOf(BulletLine("Reading file GAME.RAW")),
              (Runs{{"\u25A0 Reading file GAME.RAW", 31}}));
    EXPECT_EQ(RunsOf(FailureLine("Cannot open X")), (Runs{{"\u25A0 Cannot open X", 28}}));
    EXPECT_EQ(StripMarkup(WarningLine("3 damaged frames")), "\u25A0 3 damaged frames");
    EXPECT_EQ(RunsOf("x", 7), (Runs{{"x", 7}}));  // the base attribute is the caller's
}

// Text from outside is plain: its bars show as bars, in the line's one colour, wherever
// they stand, the very end of the line included.
TEST(Markup, LineBuildersShowBarsInTheirTextAsBars) {
    const std::string texts[] = {"pipe|28|x.RAW", "a||b.RAW", "end|", "|", "||", "|31|",
                                 "a|b|c", "x|0|", "plain", ""};
    struct Builder { std::string (*Build)(std::string_view); int Attr; };
    const Builder builders[] = {{BulletLine, 31}, {FailureLine, 28}, {WarningLine, 30}};
    for (const Builder& builder : builders) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(testing::Message() << builder.Attr << " " << text);
            const std::string line = builder.Build(text);
            EXPECT_EQ(RunsOf(line), (Runs{{"\u25A0 " + text, builder.Attr}}));
            EXPECT_EQ(StripMarkup(line), "\u25A0 " + text);
        }
    }
    EXPECT_EQ(EscapeMarkup("a|b||"), "a||b||||");
    EXPECT_EQ(EscapeMarkup("\u25A0 x"), "\u25A0 x");
}

}  // namespace
