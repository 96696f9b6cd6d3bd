#include "app/half_block_canvas.h"

#include <algorithm>

namespace {

// A cell's character by its dots: none, the upper, the lower, both.
constexpr char32_t kBlocks[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};

}  // namespace

THalfBlockCanvas::THalfBlockCanvas(int columns, int rows)
    : Columns(std::max(columns, 0)), Rows(std::max(rows, 0)),
      Halves(size_t(Columns) * size_t(Rows), 0) {}

void THalfBlockCanvas::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= DotsWide() || y >= DotsHigh()) return;
    Halves[size_t(y / 2) * size_t(Columns) + size_t(x)] |= uint8_t(1 << (y % 2));
}

char32_t THalfBlockCanvas::Cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= Columns || row >= Rows) return kBlocks[0];
    return kBlocks[Halves[size_t(row) * size_t(Columns) + size_t(column)]];
}
