#include "tv/menu_box.h"

#include <algorithm>

#include "tv/colors.h"

namespace {

TRect BoxBounds(TPoint where, const TRect& limits, const std::vector<TMenuItem>& items) {
    // The frame and a blank on each side, the name, and the key label or the arrow of a
    // submenu two columns after it.
    int width = 10;
    for (const TMenuItem& item : items) {
        if (item.IsSeparator()) continue;
        int w = CStrLen(item.Name) + 4;
        if (item.IsSubMenu()) {
            w += 3;
        } else if (!item.Param.empty()) {
            w += CStrLen(item.Param) + 2;
        }
        width = std::max(width, w);
    }
    int height = static_cast<int>(items.size()) + 2;
    TRect r(where, where + TPoint{width, height});
    if (r.B.X > limits.B.X) r.Move(limits.B.X - r.B.X, 0);
    if (r.A.X < limits.A.X) r.Move(limits.A.X - r.A.X, 0);
    if (r.B.Y > limits.B.Y) r.Move(0, limits.B.Y - r.B.Y);
    if (r.A.Y < limits.A.Y) r.Move(0, limits.A.Y - r.A.Y);
    return r;
}

}  // namespace

TMenuBox::TMenuBox(TPoint where, const TRect& limits, std::vector<TMenuItem>* items,
                   TMenuView* parent)
    : TMenuView(BoxBounds(where, limits, *items), items, parent) {
    State |= sfShadow;
}

TRect TMenuBox::ItemRect(int index) const { return TRect(1, index + 1, Size.X - 1, index + 2); }

int TMenuBox::ItemAt(TPoint global) const {
    TPoint p = MakeLocal(global);
    int index = p.Y - 1;
    if (p.X < 1 || p.X >= Size.X - 1 || index < 0 || index >= static_cast<int>(Items->size())) {
        return -1;
    }
    return (*Items)[size_t(index)].IsSeparator() ? -1 : index;
}

void TMenuBox::Draw() {
    const uint8_t frame = colors::kMenuNormal;
    auto line = [&](int y, char32_t left, char32_t fill, char32_t right) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, fill, frame, Size.X);
        row.PutChar(0, left);
        row.PutChar(Size.X - 1, right);
        WriteLine(0, y, Size.X, 1, row);
    };
    line(0, U'┌', U'─', U'┐');
    for (int i = 0; i < static_cast<int>(Items->size()); ++i) {
        const TMenuItem& item = (*Items)[size_t(i)];
        if (item.IsSeparator()) {
            line(i + 1, U'├', U'─', U'┤');
            continue;
        }
        TDrawBuffer row(Size.X);
        TMenuItemColors c = MenuItemColors(item, i == Selected);
        row.MoveChar(0, U'│', frame, 1);
        row.MoveChar(1, U' ', c.Normal, Size.X - 2);
        row.MoveChar(Size.X - 1, U'│', frame, 1);
        row.MoveCStr(2, item.Name, c.Normal, c.Hot);
        if (item.IsSubMenu()) {
            row.PutChar(Size.X - 3, U'►');
        } else if (!item.Param.empty()) {
            row.MoveStr(Size.X - 2 - CStrLen(item.Param), item.Param, c.Normal);
        }
        WriteLine(0, i + 1, Size.X, 1, row);
    }
    line(Size.Y - 1, U'└', U'─', U'┘');
}
