// One row of cells, built by a view before it writes it to the screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct TCell {
    char32_t Char = U' ';
    uint8_t Attr = 0x07;
    friend bool operator==(const TCell&, const TCell&) = default;
};

class TDrawBuffer {
public:
    explicit TDrawBuffer(int width) : Cells(static_cast<size_t>(std::max(width, 0))) {}

    int Width() const { return static_cast<int>(Cells.size()); }
    const TCell* Data() const { return Cells.data(); }
    TCell& operator[](int x) { return Cells[static_cast<size_t>(x)]; }
    const TCell& operator[](int x) const { return Cells[static_cast<size_t>(x)]; }

    // `count` cells of `c` from column x; attribute 0 keeps the cells' attribute.
    void MoveChar(int x, char32_t c, uint8_t attr, int count);
    // UTF-8 text from column x, one cell per character; returns the columns it took from
    // x, up to the right edge. Attribute 0 keeps the cells' attribute. A byte that is not
    // UTF-8 shows as U+FFFD in a cell of its own (NextChar, text/utf8.h).
    int MoveStr(int x, std::string_view text, uint8_t attr);
    // Like MoveStr, but text between '~' marks is drawn in `hotAttr`.
    int MoveCStr(int x, std::string_view text, uint8_t attr, uint8_t hotAttr);
    void PutChar(int x, char32_t c);
    void PutAttribute(int x, uint8_t attr);

private:
    std::vector<TCell> Cells;
};

// The width of a ~hot~ text in cells, without its '~' marks.
int CStrLen(std::string_view text);
// The hot character of a ~hot~ text, upper-cased ASCII, or 0 when it has none.
char32_t HotKeyOf(std::string_view text);
