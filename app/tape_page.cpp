#include "app/tape_page.h"

#include <cstdio>

#include "text/utf8.h"

void TPage::TextBefore(int end, int x, int y, std::string_view text, uint8_t attr) {
    for (size_t at = 0; at < text.size() && x < end; ++x) Put(x, y, NextChar(text, at), attr);
}

std::string ShortSecondsText(double seconds) {
    std::string text = FixedText(seconds, 3);
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}
