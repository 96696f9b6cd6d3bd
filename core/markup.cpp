#include "core/markup.h"

std::string StripMarkup(std::string_view line) {
    std::string text;
    ForEachMarkupRun(line, 0, [&](std::string_view piece, uint8_t) { text += piece; });
    return text;
}

std::string EscapeMarkup(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c;
        if (c == '|') escaped += '|';
    }
    return escaped;
}
