#include "app/braille_canvas.h"

#include <algorithm>

namespace {

// The bit of each dot of a cell, by its row and column: dots 1-3 and 7 down the left
// column, 4-6 and 8 down the right.
constexpr uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

TBrailleCanvas::TBrailleCanvas(int columns, int rows)
    : Columns(std::max(columns, 0)), Rows(std::max(rows, 0)),
      Dots(size_t(Columns) * size_t(Rows), 0) {}

void TBrailleCanvas::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= DotsWide() || y >= DotsHigh()) return;
    Dots[size_t(y / 4) * size_t(Columns) + size_t(x / 2)] |= kDotBits[y % 4][x % 2];
}

char32_t TBrailleCanvas::Cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= Columns || row >= Rows) return U'\u2800';
    return U'\u2800' + Dots[size_t(row) * size_t(Columns) + size_t(column)];
}
