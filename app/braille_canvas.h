// Dots for a picture finer than the cells: each cell is a Braille character of 2 x 4 dots
// (U+2800..U+28FF), so a waveform can be drawn at twice the columns and four times the rows.
#pragma once

#include "app/dot_canvas.h"

class TBrailleCanvas : public TDotCanvas {
public:
    TBrailleCanvas(int columns, int rows) : TDotCanvas(columns, rows, 2, 4) {}

protected:
    uint8_t DotBit(int across, int down) const override;
    // U+2800 with a bit for each of its dots set.
    char32_t GlyphOf(uint8_t dots) const override { return U'\u2800' + dots; }
};
