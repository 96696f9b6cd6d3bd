// A window: a group with a frame, a title and a number, that moves, sizes, zooms and closes.
#pragma once

#include <string>

#include "tv/group.h"
#include "tv/window_colors.h"

class TFrame;
class TScrollBar;

enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : short { wnNoNumber = 0 };

// A group with a frame: selectable, brought to the top when selected, with a shadow.
class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, short number);

    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
    // Asks Valid(cmClose), then leaves its owner and destroys itself.
    virtual void Close();
    // Fills the owner, or goes back to where it was before.
    virtual void Zoom();
    // A scroll bar on the right (sbVertical) or bottom frame edge, inserted.
    TScrollBar* StandardScrollBar(uint16_t options);
    // The title as the frame shows it in at most `maxWidth` characters.
    virtual std::string GetTitle(int maxWidth) const;

    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    std::string Title;
    short Number;
    TRect ZoomRect;
    TFrame* Frame = nullptr;
    TWindowPalette Palette = wpBlueWindow;
};
