// Dots for a picture finer than the cells: each cell is a Braille character of 2 x 4 dots
// (U+2800..U+28FF), so a waveform can be drawn at twice the columns and four times the rows.
#pragma once

#include <cstdint>
#include <vector>

class TBrailleCanvas {
public:
    TBrailleCanvas(int columns, int rows);

    int DotsWide() const { return Columns * 2; }
    int DotsHigh() const { return Rows * 4; }
    // Sets the dot at (x, y) from the top left; one outside the canvas is left out.
    void Set(int x, int y);
    // Every dot of column x from row `from` to row `to`, both included, in either order.
    void Line(int x, int from, int to);
    // The character of a cell: U+2800 with a bit for each of its dots set.
    char32_t Cell(int column, int row) const;

private:
    int Columns;
    int Rows;
    std::vector<uint8_t> Dots;  // a cell's bits, row by row
};
