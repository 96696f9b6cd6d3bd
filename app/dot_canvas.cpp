#include "app/dot_canvas.h"

#include <algorithm>

void TDotCanvas::Line(int x, int from, int to) {
    if (from > to) std::swap(from, to);
    for (int y = std::max(from, 0); y <= to && y < DotsHigh(); ++y) Set(x, y);
}
