// A scrolling interior that follows a pair of scroll bars.
#pragma once

#include "tv/view.h"

class TScrollBar;

// A view that shows part of something bigger, at Delta, as its scroll bars tell it.
// The bars show only while the scroller is selected in an active window.
class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void ChangeBounds(const TRect& bounds) override;
    void SetState(uint16_t state, bool enable) override;
    void ScrollTo(int x, int y);
    // The size of what is shown; the bars run from 0 to the limit less the view's size.
    void SetLimit(int x, int y);
    // Follows the scroll bars' values into Delta and redraws.
    virtual void ScrollDraw();

    TPoint Delta;
    TPoint Limit;
    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;

private:
    void CheckDraw();
    void ShowBar(TScrollBar* bar);

    int DrawLock = 0;  // while the bars are set together, one redraw at the end
    bool DrawFlag = false;
};
