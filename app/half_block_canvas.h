// Dots for a console whose font lacks Braille: each cell is two dots one above the other,
// drawn with the block characters that the classic Windows console fonts (Consolas, Lucida
// Console, the raster fonts) have: space, ▀ (U+2580), ▄ (U+2584) and █ (U+2588). The
// picture has the cells' columns and twice their rows.
#pragma once

#include <cstdint>
#include <vector>

#include "app/dot_canvas.h"

class THalfBlockCanvas : public TDotCanvas {
public:
    THalfBlockCanvas(int columns, int rows);

    int DotsWide() const override { return Columns; }
    int DotsHigh() const override { return Rows * 2; }
    void Set(int x, int y) override;
    // A blank, the upper or the lower half block, or the full block.
    char32_t Cell(int column, int row) const override;

private:
    int Columns;
    int Rows;
    std::vector<uint8_t> Halves;  // a cell's two dots as bits (1 upper, 2 lower), row by row
};
