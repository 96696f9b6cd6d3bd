// The desktop: the patterned area between the menu bar and the status line that holds
// the windows.
#pragma once

#include "tv/group.h"

class TBackground : public TView {
public:
    TBackground(const TRect& bounds, char32_t pattern);
    void Draw() override;

    char32_t Pattern;
};

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);
    void HandleEvent(TEvent& event) override;

    // Arranges the tileable windows side by side, or stacked with their titles showing,
    // within `area`.
    void Tile(const TRect& area);
    void Cascade(const TRect& area);
    // The window commands follow the windows: Next and Previous while there is one, Close,
    // Zoom and Size/Move as far as the current window's flags allow, Tile and Cascade while
    // one can be tiled. The program calls it whenever it is idle.
    void UpdateWindowCommands();

    TBackground* Background = nullptr;
};
