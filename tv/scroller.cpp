#include "tv/scroller.h"

#include "tv/scroll_bar.h"
#include "tv/window_colors.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical)
    : TView(bounds), HScrollBar(horizontal), VScrollBar(vertical) {
    Options |= ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
}

void TScroller::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', ColorsAround(this).Interior, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, row);
}

void TScroller::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
        event.Message.InfoPtr &&
        (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
        ScrollDraw();
    } else if (event.What == evMouseWheel) {
        // The wheel over the view turns its bar.
        TScrollBar* bar = VScrollBar ? VScrollBar : HScrollBar;
        if (bar) bar->HandleEvent(event);
    }
}

void TScroller::ScrollDraw() {
    TPoint d{HScrollBar ? HScrollBar->Value : 0, VScrollBar ? VScrollBar->Value : 0};
    if (d == Delta) return;
    // The cursor stays on the same spot of what is shown.
    SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
    Delta = d;
    if (DrawLock != 0) {
        DrawFlag = true;
    } else {
        DrawView();
    }
}

void TScroller::CheckDraw() {
    if (DrawLock == 0 && DrawFlag) {
        DrawFlag = false;
        DrawView();
    }
}

void TScroller::ScrollTo(int x, int y) {
    ++DrawLock;
    if (HScrollBar) HScrollBar->SetValue(x);
    if (VScrollBar) VScrollBar->SetValue(y);
    --DrawLock;
    CheckDraw();
}

void TScroller::SetLimit(int x, int y) {
    Limit = {x, y};
    ++DrawLock;
    if (HScrollBar)
        HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
    if (VScrollBar)
        VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
    --DrawLock;
    CheckDraw();
}

void TScroller::ChangeBounds(const TRect& bounds) {
    Origin = bounds.A;
    Size = {bounds.Width(), bounds.Height()};
    ++DrawLock;
    SetLimit(Limit.X, Limit.Y);
    --DrawLock;
    DrawFlag = false;
    DrawView();
}

void TScroller::ShowBar(TScrollBar* bar) {
    if (!bar) return;
    if (GetState(sfActive | sfSelected)) {
        bar->Show();
    } else {
        bar->Hide();
    }
}

void TScroller::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    if (state & (sfActive | sfSelected)) {
        ShowBar(HScrollBar);
        ShowBar(VScrollBar);
    }
}
