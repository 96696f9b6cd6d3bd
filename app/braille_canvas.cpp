#include "app/braille_canvas.h"

namespace {

// The bit of each dot of a cell, by its row and column: dots 1-3 and 7 down the left
// column, 4-6 and 8 down the right.
constexpr uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

uint8_t TBrailleCanvas::DotBit(int across, int down) const { return kDotBits[down][across]; }
