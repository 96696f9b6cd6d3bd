// Dots for a console whose font lacks Braille: each cell is two dots one above the other,
// drawn with the block characters that the classic Windows console fonts (Consolas, Lucida
// Console, the raster fonts) have: space, ▀ (U+2580), ▄ (U+2584) and █ (U+2588). The
// picture has the cells' columns and twice their rows.
#pragma once

#include "app/dot_canvas.h"

class THalfBlockCanvas : public TDotCanvas {
public:
    THalfBlockCanvas(int columns, int rows) : TDotCanvas(columns, rows, 1, 2) {}

protected:
    // The upper dot is bit 1, the lower bit 2.
    uint8_t DotBit(int, int down) const override { return uint8_t(1 << down); }
    // A blank, the upper or the lower half block, or the full block.
    char32_t GlyphOf(uint8_t dots) const override;
};
