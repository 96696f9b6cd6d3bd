#include "tv/draw_buffer.h"

#include "text/case_fold.h"
#include "text/utf8.h"

void TDrawBuffer::MoveChar(int x, char32_t c, uint8_t attr, int count) {
    for (int i = std::max(x, 0); i < x + count && i < Width(); ++i) {
        Cells[size_t(i)].Char = c;
        if (attr != 0) Cells[size_t(i)].Attr = attr;
    }
}

int TDrawBuffer::MoveStr(int x, std::string_view text, uint8_t attr) {
    int written = 0;
    for (size_t at = 0; at < text.size();) {
        char32_t c = NextChar(text, at);
        int column = x + written;
        if (column >= Width()) break;
        ++written;
        if (column < 0) continue;
        Cells[size_t(column)].Char = c;
        if (attr != 0) Cells[size_t(column)].Attr = attr;
    }
    return written;
}

int TDrawBuffer::MoveCStr(int x, std::string_view text, uint8_t attr, uint8_t hotAttr) {
    int written = 0;
    bool hot = false;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '~') {
            hot = !hot;
            ++at;
            continue;
        }
        char32_t c = NextChar(text, at);
        int column = x + written;
        if (column >= Width()) break;
        ++written;
        if (column < 0) continue;
        Cells[size_t(column)].Char = c;
        if (uint8_t a = hot ? hotAttr : attr; a != 0) Cells[size_t(column)].Attr = a;
    }
    return written;
}

void TDrawBuffer::PutChar(int x, char32_t c) {
    if (x >= 0 && x < Width()) Cells[size_t(x)].Char = c;
}

void TDrawBuffer::PutAttribute(int x, uint8_t attr) {
    if (x >= 0 && x < Width()) Cells[size_t(x)].Attr = attr;
}

int CStrLen(std::string_view text) {
    int length = 0;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '~') {
            ++at;
            continue;
        }
        NextChar(text, at);
        ++length;
    }
    return length;
}

char32_t HotKeyOf(std::string_view text) {
    size_t tilde = text.find('~');
    if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
    size_t at = tilde + 1;
    return UpperAscii(NextChar(text, at));
}
