// A picture finer than the cells, drawn dot by dot: each cell of the page shows a few dots
// as one character. Which characters, and so how many dots a cell holds, is up to the kind
// of canvas (braille_canvas, half_block_canvas).
#pragma once

class TDotCanvas {
public:
    virtual ~TDotCanvas() = default;

    virtual int DotsWide() const = 0;
    virtual int DotsHigh() const = 0;
    // Sets the dot at (x, y) from the top left; one outside the canvas is left out.
    virtual void Set(int x, int y) = 0;
    // The character that shows a cell's dots.
    virtual char32_t Cell(int column, int row) const = 0;
    // Every dot of column x from row `from` to row `to`, both included, in either order.
    void Line(int x, int from, int to);
};
