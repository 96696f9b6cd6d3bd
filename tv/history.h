// The arrow beside an input line that opens its history list.
#pragma once

#include <cstdint>

#include "tv/view.h"

class THistoryWindow;
class TInputLine;

// The ▐↓▌ arrow to the right of an input line. A click on it, or Down while the line
// has the focus, opens the list under the line; the chosen entry replaces the line's
// text. The broadcast cmRecordHistory (a button sends it when pressed) adds the line's
// text to the list.
class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, uint8_t historyId);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    // The window to show over `bounds`, in the owner's coordinates.
    virtual THistoryWindow* InitHistoryWindow(const TRect& bounds);
    // Opens the list and runs it; true when an entry was chosen.
    bool Open();

    TInputLine* Link;
    uint8_t HistoryId;
};
