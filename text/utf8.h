// UTF-8 in the small: the screen's texts are UTF-8, counted and cut in characters.
//
// A byte that starts no well-formed sequence (a stray continuation byte, an overlong form,
// a surrogate, a sequence cut short, 0xF5..0xFF) is one character on its own, and the next
// character starts at the byte after it. Every count, cut and step below follows that.
//
// What such a byte shows as depends on what the text is:
// - a file name, or anything else whose bytes must stay visible and distinct, goes through
//   the code page 866 table, as do its control characters: NextNameChar and FileNameToText
//   in text/cp866.h;
// - the screen's own texts are UTF-8 by the time a view draws them (names and tape bytes
//   are made text through that table first), so a bad byte there is a slip of the text's
//   maker and shows as U+FFFD: NextChar and DecodeChars here;
// - a comparison key keeps it as itself, apart from every character: FoldedChars in
//   text/case_fold.h.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementChar = U'\uFFFD';

void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the well-formed sequence at text[at]; on success moves `at` past it.
// Overlong forms, surrogates and cut sequences give nothing and leave `at` alone.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& at);

// The character at text[at] (at < text.size()), moving `at` past it; a byte that starts no
// well-formed sequence gives U+FFFD and moves one byte.
inline char32_t NextChar(std::string_view text, size_t& at) {
    if (auto byte = static_cast<unsigned char>(text[at]); byte < 0x80) {
        ++at;
        return byte;
    }
    if (auto c = DecodeUtf8(text, at)) return *c;
    ++at;
    return kReplacementChar;
}

// The whole text as characters, by NextChar.
std::u32string DecodeChars(std::string_view text);

// How many characters the text holds, a bad byte counting one.
size_t CharCount(std::string_view text);

// The longest prefix of at most `count` characters; never splits a sequence.
std::string_view CutToChars(std::string_view text, size_t count);
