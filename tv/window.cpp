#include "tv/window.h"

#include <cstdint>

#include "text/utf8.h"
#include "tv/frame.h"
#include "tv/scroll_bar.h"

TWindow::TWindow(const TRect& bounds, std::string title, short number)
    : TGroup(bounds), Title(std::move(title)), Number(number), ZoomRect(GetBounds()) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect | ofTileable;
    GrowMode = gfGrowAll | gfGrowRel;
    Frame = new TFrame(GetExtent());
    Insert(Frame);
}

std::string TWindow::GetTitle(int maxWidth) const {
    if (maxWidth <= 0) return {};
    return std::string(CutToChars(Title, size_t(maxWidth)));
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
    TView::SizeLimits(min, max);
    min = {16, 6};
}

void TWindow::SetState(uint16_t state, bool enable) {
    TGroup::SetState(state, enable);
    // The selected window is the active one; its frame redraws on the change.
    if (state & sfSelected) SetState(sfActive, enable);
}

void TWindow::Close() {
    if (!Valid(cmClose)) return;
    if (Owner) {
        Owner->Destroy(this);
    } else {
        delete this;
    }
}

void TWindow::Zoom() {
    if (!Owner) return;
    TPoint min, max;
    SizeLimits(min, max);
    if (Size != max) {
        ZoomRect = GetBounds();
        Locate(TRect({0, 0}, max));
    } else {
        Locate(ZoomRect);
    }
}

TScrollBar* TWindow::StandardScrollBar(uint16_t options) {
    TRect r = GetExtent();
    if (options & sbVertical) {
        r = TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1);
    } else {
        r = TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y);
    }
    auto bar = new TScrollBar(r);
    if (options & sbHandleKeyboard) {
        bar->HandleKeyboard = true;
        bar->Options |= ofPostProcess;
    }
    Insert(bar);
    return bar;
}

void TWindow::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What == evCommand) {
        void* info = event.Message.InfoPtr;
        switch (event.Message.Command) {
            case cmClose:
                // A close for nobody in particular is for the selected window.
                if ((Flags & wfClose) && (info == this || (!info && GetState(sfSelected)))) {
                    ClearEvent(event);
                    if (GetState(sfModal)) {
                        PutEvent(TEvent::Command(cmCancel));
                    } else {
                        Close();  // may destroy this window: nothing more may touch it
                    }
                    return;
                }
                break;
            case cmZoom:
                if ((Flags & wfZoom) && (!info || info == this)) {
                    Zoom();
                    ClearEvent(event);
                }
                break;
            case cmResize:
                if (Flags & (wfMove | wfGrow)) {
                    TPoint min, max;
                    SizeLimits(min, max);
                    TRect limits = Owner ? Owner->GetExtent() : GetBounds();
                    DragView(event, uint8_t(DragMode | (Flags & (wfMove | wfGrow))), limits, min,
                             max);
                    ClearEvent(event);
                }
                break;
            default: break;
        }
    } else if (event.What == evKeyDown) {
        if (event.Key.Code == kbTab || event.Key.Code == kbShiftTab) {
            SelectNext(event.Key.Code == kbTab);
            ClearEvent(event);
        }
    } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum) {
        if (Number != wnNoNumber && (Options & ofSelectable) &&
            event.Message.InfoPtr == reinterpret_cast<void*>(intptr_t(Number))) {
            Select();
            ClearEvent(event);
        }
    }
}
