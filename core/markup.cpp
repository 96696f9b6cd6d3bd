#include "core/markup.h"

std::string StripMarkup(std::string_view line) {
    std::string text;
    ForEachMarkupRun(line, 0, [&](std::string_view piece, uint8_t) { text += piece; });
    return text;
}
