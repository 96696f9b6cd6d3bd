#include "app/half_block_canvas.h"

namespace {

// A cell's character by its dots: none, the upper, the lower, both.
constexpr char32_t kBlocks[4] = {U' ', U'\u2580', U'\u2584', U'\u2588'};

}  // namespace

char32_t THalfBlockCanvas::GlyphOf(uint8_t dots) const { return kBlocks[dots & 3]; }
