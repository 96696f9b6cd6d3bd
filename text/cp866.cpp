#include "text/cp866.h"

#include "text/utf8.h"

namespace {

// 0x00-0x1F as the PC's glyphs, not as control codes.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// 0xB0-0xDF: shades, box drawing and blocks.
constexpr char32_t kGraphics[48] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};

constexpr char32_t kHigh[16] = {
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

}  // namespace

char32_t Cp866Char(unsigned char byte) {
    if (byte < 0x20) return kLow[byte];
    if (byte < 0x7F) return byte;
    if (byte == 0x7F) return 0x2302;            // ⌂
    if (byte < 0xB0) return 0x0410 + (byte - 0x80);  // А..Я, а..п
    if (byte < 0xE0) return kGraphics[byte - 0xB0];
    if (byte < 0xF0) return 0x0440 + (byte - 0xE0);  // р..я
    return kHigh[byte - 0xF0];
}

std::optional<unsigned char> Cp866Byte(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (Cp866Char(static_cast<unsigned char>(byte)) == c) return static_cast<unsigned char>(byte);
    }
    return std::nullopt;
}

std::string TapeBytesToText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char b : bytes) AppendUtf8(text, Cp866Char(static_cast<unsigned char>(b)));
    return text;
}

char32_t NextNameChar(std::string_view name, size_t& at) {
    const size_t start = at;
    auto c = DecodeUtf8(name, at);
    // No control codes on screen, also not the C1 ones that a terminal may obey.
    if (c && *c >= 0x20 && *c != 0x7F && !(*c >= 0x80 && *c < 0xA0)) return *c;
    at = start + 1;
    return Cp866Char(static_cast<unsigned char>(name[start]));
}

std::string FileNameToText(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (size_t at = 0; at < name.size();) AppendUtf8(text, NextNameChar(name, at));
    return text;
}
