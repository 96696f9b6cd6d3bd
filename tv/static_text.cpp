#include "tv/static_text.h"

#include <algorithm>

#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/group.h"
#include "tv/window.h"

namespace {

const TWindow* WindowAround(const TView* view) {
    for (const TGroup* group = view->Owner; group; group = group->Owner) {
        if (auto window = dynamic_cast<const TWindow*>(group)) return window;
    }
    return nullptr;
}

// Text on a dialog's grey; inside another kind of window, that window's interior.
uint8_t StaticTextColor(const TView* view) {
    const TWindow* window = WindowAround(view);
    if (!window || window->Palette == wpGrayWindow) return colors::kStaticText;
    return WindowColors(window->Palette).Interior;
}

}  // namespace

TStaticText::TStaticText(const TRect& bounds, std::string text)
    : TView(bounds), Text(std::move(text)) {}

void TStaticText::Draw() {
    const uint8_t color = StaticTextColor(this);
    const std::u32string s = DecodeChars(GetText());
    const size_t length = s.size();
    const size_t width = size_t(std::max(Size.X, 0));
    size_t p = 0;
    bool centre = false;
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', color, Size.X);
        if (p < length && width > 0) {
            if (s[p] == 3) {
                centre = true;
                ++p;
            }
            // Take whole words while they fit; a word wider than the view is cut.
            size_t start = p, lastFit = p;
            do {
                lastFit = p;
                while (p < length && s[p] == U' ') ++p;
                while (p < length && s[p] != U' ' && s[p] != U'\n') ++p;
            } while (p < length && p < start + width && s[p] != U'\n');
            if (p > start + width) p = lastFit > start ? lastFit : start + width;
            size_t end = p;
            while (end > start && s[end - 1] == U' ') --end;  // trailing blanks do not count
            int count = int(end - start);
            int x = centre ? (int(width) - count) / 2 : 0;
            for (int i = 0; i < count; ++i) row.PutChar(x + i, s[start + size_t(i)]);
            while (p < length && s[p] == U' ') ++p;
            if (p < length && s[p] == U'\n') {
                centre = false;
                ++p;
            }
        }
        WriteLine(0, y, Size.X, 1, row);
    }
}

void TStaticText::SetText(std::string text) {
    Text = std::move(text);
    DrawView();
}
