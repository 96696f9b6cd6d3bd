#include "tv/mouse_tracker.h"

#include <algorithm>

TEvent TMouseTracker::Press(uint8_t button, TPoint where, TClock::time_point now) {
    bool isDouble = !PressWasDouble && button == PressButton && where == PressWhere &&
                    now - PressTime <= kDoubleClick;
    PressWasDouble = isDouble;  // a third click starts over
    PressButton = button;
    PressWhere = where;
    PressTime = now;
    LastWhere = where;
    Held |= button;
    NextAuto = now + kAutoFirst;
    return TEvent::MouseAt(evMouseDown, where, Held, isDouble);
}

TEvent TMouseTracker::Release(uint8_t buttons, TPoint where) {
    LastWhere = where;
    Held = buttons ? uint8_t(Held & ~buttons) : 0;
    return TEvent::MouseAt(evMouseUp, where, Held);
}

bool TMouseTracker::Move(TPoint where, uint8_t button, TEvent& event) {
    // Plain motion without a button is of no use to the views.
    if (!Held && !button) return false;
    if (!Held) Held = button;  // the press got lost somewhere
    if (where == LastWhere) return false;
    LastWhere = where;
    event = TEvent::MouseAt(evMouseMove, where, Held);
    return true;
}

TEvent TMouseTracker::Wheel(int8_t direction, TPoint where) const {
    TEvent event = TEvent::MouseAt(evMouseWheel, where, Held);
    event.Mouse.Wheel = direction;
    return event;
}

int TMouseTracker::MillisecondsToRepeat(TClock::time_point now) const {
    if (!Held) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(NextAuto - now).count();
    return int(std::max<decltype(wait)>(wait, 0));
}

bool TMouseTracker::Repeat(TClock::time_point now, TEvent& event) {
    if (!Held || now < NextAuto) return false;
    // A button held still repeats, for scroll arrows and the like.
    event = TEvent::MouseAt(evMouseAuto, LastWhere, Held);
    NextAuto = now + kAutoNext;
    return true;
}
