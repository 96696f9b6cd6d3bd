// A dialog: a grey window of controls, ended by Esc, Enter on the default button, OK,
// Cancel, Yes or No.
#pragma once

#include <string>

#include "tv/window.h"

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string title);
    // Esc cancels, Enter presses the default button; cmOK, cmCancel, cmYes and cmNo end a
    // modal dialog with that command.
    void HandleEvent(TEvent& event) override;
    bool Valid(uint16_t command) override;
    // A dialog keeps the size its controls were laid out for, also in an owner too small
    // for it (which then shows what fits, from its top left corner): squeezed, the controls
    // would spill over its frame. When the owner changes size a centred dialog is centred
    // again, another one moves no further than it must to stay within the owner.
    void CalcBounds(TRect& bounds) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
};
