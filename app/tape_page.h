// What the tape view draws on: rows of cells, filled before the view writes them out, and
// the colours of its pictures, taken from the window's palette.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"
#include "tv/draw_buffer.h"
#include "tv/window_colors.h"

// The tape view's colours on its window's interior: the text, the level, damage in light red
// as the log's failure lines, the peaks of a histogram in yellow as its warnings, frames
// mended from another take in light green, the files' spans on two alternating backgrounds,
// and the cursor's column (its marks in their colours on it).
struct TTapeColors {
    uint8_t Text;
    uint8_t Level;
    uint8_t Damage;
    uint8_t Peak;
    uint8_t Mended;
    uint8_t Span[2];
    uint8_t Cursor;
    uint8_t CursorDamage;
    uint8_t CursorMended;
};

inline TTapeColors TapeColorsOf(const TWindowColors& window) {
    const auto on = [&](uint8_t foreground) {
        return static_cast<uint8_t>((window.Interior & 0xF0) | foreground);
    };
    return {window.Interior, on(0x0B), on(0x0C), on(0x0E), on(0x0A), {0x30, 0x20},
            0x70, 0x74, 0x72};
}

// Rows of `width` cells; what falls outside them is left out.
class TPage {
public:
    TPage(int width, int height, uint8_t attr) : Width(width), Height(height) {
        Rows.assign(size_t(std::max(height, 0)), TDrawBuffer(width));
        for (TDrawBuffer& row : Rows) row.MoveChar(0, U' ', attr, width);
    }

    bool Holds(int x, int y) const { return x >= 0 && x < Width && y >= 0 && y < Height; }
    void Put(int x, int y, char32_t c, uint8_t attr) {
        if (Holds(x, y)) Rows[size_t(y)][x] = {c, attr};
    }
    void Paint(int x, int y, uint8_t attr) {
        if (Holds(x, y)) Rows[size_t(y)][x].Attr = attr;
    }
    const TCell& At(int x, int y) const { return Rows[size_t(y)][x]; }
    // UTF-8 text from column x; returns the columns it took up to the right edge.
    int Text(int x, int y, std::string_view text, uint8_t attr) {
        if (y < 0 || y >= Height) return 0;
        return Rows[size_t(y)].MoveStr(x, text, attr);
    }
    // The same, but nothing at column `end` or after it.
    void TextBefore(int end, int x, int y, std::string_view text, uint8_t attr);

    const int Width;
    const int Height;
    std::vector<TDrawBuffer> Rows;
};

// Seconds to a thousandth at most, without the zeros at the end: "0.1", "0.02", "12".
std::string ShortSecondsText(double seconds);
