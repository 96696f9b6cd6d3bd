/*
 * Packs each cell's dots into one byte, which Set fills through DotBit and Cell turns into a
 * character through GlyphOf.
 */
#include "app/dot_canvas.h"

#include <algorithm>

TDotCanvas::TDotCanvas(int columns, int rows, int cellWide, int cellHigh)
    : Columns(std::max(columns, 0)), Rows(std::max(rows, 0)), CellWide(cellWide),
      CellHigh(cellHigh), Dots(size_t(Columns) * size_t(Rows), 0) {}

void TDotCanvas::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= DotsWide() || y >= DotsHigh()) return;
    // With 2 x 4 dots and 80 columns, dot (5, 6) goes to byte 1 * 80 + 2 = 82 as DotBit(1, 2).
    Dots[size_t(y / CellHigh) * size_t(Columns) + size_t(x / CellWide)] |=
        DotBit(x % CellWide, y % CellHigh);
}

void TDotCanvas::Line(int x, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int y = std::max(from, 0); y <= to && y < DotsHigh(); ++y) Set(x, y);
}

char32_t TDotCanvas::Cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= Columns || row >= Rows) return GlyphOf(0);
    return GlyphOf(Dots[size_t(row) * size_t(Columns) + size_t(column)]);
}
