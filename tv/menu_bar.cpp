#include "tv/menu_bar.h"

#include <algorithm>

#include "tv/colors.h"

namespace {
TRect TopRow(TRect bounds) {
    bounds.B.Y = bounds.A.Y + 1;
    return bounds;
}
}  // namespace

TMenuBar::TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus)
    : TMenuView(TopRow(bounds), nullptr, nullptr), Menus(std::move(menus)) {
    Items = &Menus;
    Options |= ofPreProcess;
    GrowMode = gfGrowHiX;
}

TRect TMenuBar::ItemRect(int index) const {
    // Each title has a blank on either side; the first starts one column in.
    int x = 1;
    for (int i = 0; i < index && i < static_cast<int>(Menus.size()); ++i) {
        x += CStrLen(Menus[size_t(i)].Name) + 2;
    }
    int width = index >= 0 && index < static_cast<int>(Menus.size())
                    ? CStrLen(Menus[size_t(index)].Name) + 2
                    : 0;
    return TRect(x, 0, x + width, 1);
}

int TMenuBar::ItemAt(TPoint global) const {
    TPoint p = MakeLocal(global);
    for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
        TRect r = ItemRect(i);
        if (!Menus[size_t(i)].IsSeparator() && r.Contains(p) && r.B.X <= Size.X) return i;
    }
    return -1;
}

void TMenuBar::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', colors::kMenuNormal, Size.X);
    for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
        const TMenuItem& item = Menus[size_t(i)];
        TRect r = ItemRect(i);
        if (item.IsSeparator() || r.B.X > Size.X) continue;
        TMenuItemColors c = MenuItemColors(item, i == Selected);
        row.MoveChar(r.A.X, U' ', c.Normal, r.Width());
        row.MoveCStr(r.A.X + 1, item.Name, c.Normal, c.Hot);
    }
    WriteLine(0, 0, Size.X, 1, row);
}
