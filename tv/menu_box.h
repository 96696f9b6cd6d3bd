// A drop-down menu box: the items of one menu, framed.
#pragma once

#include <vector>

#include "tv/menu_view.h"

class TMenuBox : public TMenuView {
public:
    // Placed with its top left corner at `where` (owner coordinates), kept inside `limits`.
    TMenuBox(TPoint where, const TRect& limits, std::vector<TMenuItem>* items, TMenuView* parent);
    void Draw() override;
    int ItemAt(TPoint global) const override;
    TRect ItemRect(int index) const override;
};
