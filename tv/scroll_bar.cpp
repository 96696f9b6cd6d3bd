#include "tv/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "tv/group.h"
#include "tv/window_colors.h"

namespace {

// value + step without overflow, kept within int.
int Add(int value, int step) {
    int64_t sum = int64_t(value) + step;
    return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    // It stays on the edge it was put on when the owner changes size.
    GrowMode = Vertical() ? uint8_t(gfGrowLoX | gfGrowHiX | gfGrowHiY)
                          : uint8_t(gfGrowLoY | gfGrowHiX | gfGrowHiY);
    EventMask |= evMouseWheel;
}

int TScrollBar::Length() const { return std::max(3, Vertical() ? Size.Y : Size.X); }

int TScrollBar::ThumbPosition() const {
    int64_t range = int64_t(Max) - Min;
    if (range == 0) return 1;
    return int(((int64_t(Value) - Min) * (Length() - 3) + range / 2) / range) + 1;
}

int TScrollBar::ValueAt(int position) const {
    int track = Length() - 3;
    if (track <= 0) return Min;
    int64_t range = int64_t(Max) - Min;
    return int((int64_t(position - 1) * range + track / 2) / track + Min);
}

TScrollBar::Part TScrollBar::PartAt(TPoint local) const {
    if (!GetExtent().Contains(local)) return ptNone;
    int mark = Vertical() ? local.Y : local.X;
    int thumb = ThumbPosition();
    if (mark == thumb) return ptThumb;
    if (mark < 1) return ptArrowBack;
    if (mark < thumb) return ptPageBack;
    if (mark < Length() - 1) return ptPageForward;
    return ptArrowForward;
}

int TScrollBar::StepOf(Part part) const {
    switch (part) {
        case ptArrowBack: return -ArStep;
        case ptArrowForward: return ArStep;
        case ptPageBack: return -PgStep;
        case ptPageForward: return PgStep;
        default: return 0;
    }
}

void TScrollBar::Draw() { DrawThumbAt(ThumbPosition()); }

void TScrollBar::DrawThumbAt(int position) {
    const TWindowColors& colors = ColorsAround(this);
    bool vertical = Vertical();
    int last = Length() - 1;
    TDrawBuffer cells(last + 1);
    cells.MoveChar(0, vertical ? U'▲' : U'◄', colors.ScrollIcons, 1);
    if (Max == Min) {
        // Nothing to scroll: no thumb.
        cells.MoveChar(1, U'▓', colors.ScrollBar, last - 1);
    } else {
        cells.MoveChar(1, U'▒', colors.ScrollBar, last - 1);
        cells.MoveChar(position, U'■', colors.ScrollIcons, 1);
    }
    cells.MoveChar(last, vertical ? U'▼' : U'►', colors.ScrollIcons, 1);
    if (vertical) {
        for (int y = 0; y < Size.Y && y <= last; ++y) WriteBuf(0, y, 1, &cells[y]);
    } else {
        WriteLine(0, 0, Size.X, 1, cells);
    }
}

void TScrollBar::SetParams(int value, int min, int max, int pageStep, int arrowStep) {
    max = std::max(max, min);
    value = std::clamp(value, min, max);
    bool valueChanged = value != Value;
    bool changed = valueChanged || min != Min || max != Max;
    Value = value;
    Min = min;
    Max = max;
    PgStep = pageStep;
    ArStep = arrowStep;
    if (changed) DrawView();
    if (valueChanged) Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

void TScrollBar::SetValue(int value) { SetParams(value, Min, Max, PgStep, ArStep); }

void TScrollBar::SetRange(int min, int max) { SetParams(Value, min, max, PgStep, ArStep); }

void TScrollBar::SetStep(int pageStep, int arrowStep) {
    SetParams(Value, Min, Max, pageStep, arrowStep);
}

void TScrollBar::Clicked() { Message(Owner, evBroadcast, cmScrollBarClicked, this); }

void TScrollBar::DragThumb(TEvent& event) {
    int startValue = Value;
    int startPosition = ThumbPosition();
    int position = startPosition;
    // Straying far from the bar puts the thumb back where it was.
    TRect near = GetExtent();
    near.Grow(1, 1);
    int lastTrack = std::max(1, Length() - 2);
    auto follow = [&] {
        TPoint mouse = MakeLocal(event.Mouse.Where);
        if (!near.Contains(mouse)) {
            position = startPosition;
            SetValue(startValue);
            return;
        }
        int at = std::clamp(Vertical() ? mouse.Y : mouse.X, 1, lastTrack);
        if (at == position) return;
        position = at;
        SetValue(ValueAt(at));
    };
    while (MouseEvent(event, evMouseMove)) follow();
    follow();  // where the button was let go counts too
}

void TScrollBar::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
        case evMouseDown: {
            Clicked();
            Part part = PartAt(MakeLocal(event.Mouse.Where));
            if (part == ptThumb) {
                DragThumb(event);
            } else if (part != ptNone) {
                // Steps at once, then again for every repeat while the button stays on it.
                do {
                    if (PartAt(MakeLocal(event.Mouse.Where)) == part)
                        SetValue(Add(Value, StepOf(part)));
                } while (MouseEvent(event, evMouseAuto));
            }
            ClearEvent(event);
            break;
        }
        case evMouseWheel:
            if (event.Mouse.Wheel != 0) {
                SetValue(Add(Value, (event.Mouse.Wheel < 0 ? -3 : 3) * ArStep));
                ClearEvent(event);
            }
            break;
        case evKeyDown: {
            if (!HandleKeyboard || !GetState(sfVisible)) break;
            int target;
            TKeyCode key = event.Key.Code;
            if (Vertical()) {
                switch (key) {
                    case kbUp: target = Add(Value, -ArStep); break;
                    case kbDown: target = Add(Value, ArStep); break;
                    case kbPgUp: target = Add(Value, -PgStep); break;
                    case kbPgDn: target = Add(Value, PgStep); break;
                    case kbCtrlPgUp:
                    case kbHome: target = Min; break;
                    case kbCtrlPgDn:
                    case kbEnd: target = Max; break;
                    default: return;
                }
            } else {
                switch (key) {
                    case kbLeft: target = Add(Value, -ArStep); break;
                    case kbRight: target = Add(Value, ArStep); break;
                    case kbCtrlLeft: target = Add(Value, -PgStep); break;
                    case kbCtrlRight: target = Add(Value, PgStep); break;
                    case kbHome: target = Min; break;
                    case kbEnd: target = Max; break;
                    default: return;
                }
            }
            Clicked();
            SetValue(target);
            ClearEvent(event);
            break;
        }
        default: break;
    }
}
