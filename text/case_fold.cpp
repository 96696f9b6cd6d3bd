#include "text/case_fold.h"

#include "text/utf8.h"

char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ, not ×
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;             // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;             // Ѐ..Џ, Ё among them
    return c;
}

std::u32string FoldedChars(std::string_view text) {
    std::u32string chars;
    chars.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (auto c = DecodeUtf8(text, at)) {
            chars.push_back(FoldCase(*c));
        } else {
            chars.push_back(char32_t(0x110000 + static_cast<unsigned char>(text[at++])));
        }
    }
    return chars;
}

std::string UpperAsciiText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}
