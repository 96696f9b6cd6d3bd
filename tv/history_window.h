// The small window that shows a history list under its input line.
#pragma once

#include <cstdint>
#include <string>

#include "tv/window.h"

class THistoryViewer;

// The small window that holds the list; a click outside it or Esc cancels.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, uint8_t historyId);
    void HandleEvent(TEvent& event) override;
    // The focused entry, the one chosen when the run ended with cmOK.
    std::string GetSelection() const;

    THistoryViewer* Viewer = nullptr;
};
