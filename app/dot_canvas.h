// A picture finer than the cells, drawn dot by dot: each cell of the page shows its few dots
// as one character. How many dots a cell holds and which character shows them is up to the
// kind of canvas (braille_canvas, half_block_canvas).
#pragma once

#include <cstdint>
#include <vector>

class TDotCanvas {
public:
    virtual ~TDotCanvas() = default;

    int DotsWide() const { return Columns * CellWide; }
    int DotsHigh() const { return Rows * CellHigh; }
    // Sets the dot at (x, y) from the top left; one outside the canvas is left out.
    void Set(int x, int y);
    // Every dot of column x from row `from` to row `to`, both included, in either order.
    void Line(int x, int from, int to);
    // The character that shows a cell's dots; one outside the canvas is blank.
    char32_t Cell(int column, int row) const;

protected:
    TDotCanvas(int columns, int rows, int cellWide, int cellHigh);
    // The bit of a cell's dot `across` from its left and `down` from its top.
    virtual uint8_t DotBit(int across, int down) const = 0;
    virtual char32_t GlyphOf(uint8_t dots) const = 0;

private:
    int Columns;
    int Rows;
    int CellWide;
    int CellHigh;
    std::vector<uint8_t> Dots;  // a cell's bits, row by row
};
