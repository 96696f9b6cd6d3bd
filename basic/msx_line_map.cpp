#include "basic/msx_line_map.h"

void MsxLineMap::Add(uint32_t textOffset, uint16_t number) {
    if (textOffset > 0xFFFFu) return;
    if (Numbers.empty()) Numbers.resize(0x10000);
    Numbers[textOffset] = uint32_t{number} + 1;
}

std::optional<uint16_t> MsxLineMap::LineAt(uint16_t pointer) const {
    // The line starts one byte after the pointer: its offset from the text start.
    uint32_t line = uint32_t{pointer} + 1;
    if (line < Start || line - Start > 0xFFFFu || Numbers.empty()) return std::nullopt;
    uint32_t entry = Numbers[line - Start];
    if (entry == 0) return std::nullopt;
    return static_cast<uint16_t>(entry - 1);
}
