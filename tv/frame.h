// The frame of a window: border, title, number and icons; it moves and sizes the window.
#pragma once

#include "tv/view.h"

// The border of a window: double lines while the window is active, single lines when it
// is not; the title, the number and, while active, the icons its flags allow.
class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;

private:
    // Follows the mouse until the button is let go; true when it is let go inside the
    // icon at columns [from, to] of the top line.
    bool TrackIcon(TEvent& event, int from, int to);
    void DragWindow(TEvent& event, uint8_t mode);
};
