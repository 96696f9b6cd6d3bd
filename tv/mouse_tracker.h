// The mouse as the views see it, made from what a screen back end reads: presses, releases,
// moves and wheel turns become events with the buttons held, double clicks and the repeats
// of a held button. The terminal and the console back ends share it.
#pragma once

#include <chrono>
#include <cstdint>

#include "tv/event.h"

class TMouseTracker {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr auto kDoubleClick = std::chrono::milliseconds(300);
    static constexpr auto kAutoFirst = std::chrono::milliseconds(400);  // a held button repeats
    static constexpr auto kAutoNext = std::chrono::milliseconds(100);   // ...and then this often

    // A button (mbLeftButton, ...) went down: evMouseDown, a double click when the same
    // button went down at the same cell shortly before (a third press starts over).
    TEvent Press(uint8_t button, TPoint where, TClock::time_point now);
    // Buttons went up; 0 when the report does not tell which: all are up then.
    TEvent Release(uint8_t buttons, TPoint where);
    // The mouse moved: evMouseMove while a button is held. False for a move without a button
    // or within the same cell. `button` is one the report says is down, should its press
    // have got lost.
    bool Move(TPoint where, uint8_t button, TEvent& event);
    // A wheel turned: mwUp or mwDown.
    TEvent Wheel(int8_t direction, TPoint where) const;

    // While a button is held, the milliseconds to wait for its next repeat; -1 otherwise.
    int MillisecondsToRepeat(TClock::time_point now) const;
    // evMouseAuto when a held button is due to repeat.
    bool Repeat(TClock::time_point now, TEvent& event);

    uint8_t HeldButtons() const { return Held; }

private:
    uint8_t Held = 0;
    TPoint LastWhere;
    TClock::time_point NextAuto;
    // The last press, for double clicks.
    uint8_t PressButton = 0;
    TPoint PressWhere;
    TClock::time_point PressTime;
    bool PressWasDouble = false;
};
