// Letter case: names compared the way the user reads them, hot keys by their letter.
#pragma once

#include <string>
#include <string_view>

// A character with its letter case dropped: the capitals of ASCII, Latin-1 (À..Þ, not ×)
// and Cyrillic (А..Я, Ѐ..Џ) become their small letters; every other character stays.
char32_t FoldCase(char32_t c);

// a..z become A..Z; every other character stays, so hot keys compare in ASCII only.
constexpr char32_t UpperAscii(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
}

// The same for every byte of a text: extensions compared in any letter case.
std::string UpperAsciiText(std::string_view text);

// A text as folded characters, for comparing: each well-formed UTF-8 character through
// FoldCase; a byte that starts no well-formed sequence stands for itself beyond the last
// Unicode character (0x110000 + the byte), so it equals the same byte and nothing else.
std::u32string FoldedChars(std::string_view text);
