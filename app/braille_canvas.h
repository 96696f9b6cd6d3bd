// Dots for a picture finer than the cells: each cell is a Braille character of 2 x 4 dots
// (U+2800..U+28FF), so a waveform can be drawn at twice the columns and four times the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "app/dot_canvas.h"

class TBrailleCanvas : public TDotCanvas {
public:
    TBrailleCanvas(int columns, int rows);

    int DotsWide() const override { return Columns * 2; }
    int DotsHigh() const override { return Rows * 4; }
    void Set(int x, int y) override;
    // U+2800 with a bit for each of its dots set.
    char32_t Cell(int column, int row) const override;

private:
    int Columns;
    int Rows;
    std::vector<uint8_t> Dots;  // a cell's bits, row by row
};
