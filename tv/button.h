// A push button: sends its command when clicked, by its ~hot~ letter, or by Enter while it
// is the default.
#pragma once

#include <string>

#include "tv/view.h"

enum : uint8_t { bfNormal = 0x00, bfDefault = 0x01 };

class TButton : public TView {
public:
    TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    // Sends the button's command to its owner, as a click or its key does.
    virtual void Press();

    std::string Title;
    uint16_t Command;
    uint8_t Flags;
    bool AmDefault;  // Enter presses it: the bfDefault button, or the focused one

protected:
    // Draws the button raised with its shadow, or pushed into it.
    void DrawState(bool down);

private:
    // A focused button other than the default takes Enter over while it has the focus.
    void MakeDefault(bool enable);
};
