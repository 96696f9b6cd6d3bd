#include "basic/msx_line_map.h"

#include <algorithm>

void MsxLineMap::Add(uint32_t textOffset, uint16_t number) {
    if (textOffset > 0xFFFFu) return;
    if (!Lines.empty() && textOffset <= Lines.back().Offset) return;
    Lines.push_back({textOffset, number});
}

std::optional<uint16_t> MsxLineMap::LineAt(uint16_t pointer) const {
    // The line starts one byte after the pointer: its offset from the text start.
    uint32_t line = uint32_t{pointer} + 1;
    if (line < Start) return std::nullopt;
    uint32_t offset = line - Start;
    auto found =
        std::lower_bound(Lines.begin(), Lines.end(), offset,
                         [](const Entry& entry, uint32_t at) { return entry.Offset < at; });
    if (found == Lines.end() || found->Offset != offset) return std::nullopt;
    return found->Number;
}
