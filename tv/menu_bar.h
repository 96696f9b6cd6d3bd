// The menu bar on the top row: the titles of the menus.
#pragma once

#include <vector>

#include "tv/menu_view.h"

// The bar takes the top row of `bounds`.
class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus);
    void Draw() override;
    int ItemAt(TPoint global) const override;
    TRect ItemRect(int index) const override;
    bool IsBar() const override { return true; }

    std::vector<TMenuItem> Menus;
};
