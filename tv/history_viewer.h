// The entries of one history list, as a list viewer.
#pragma once

#include <cstdint>
#include <string>

#include "tv/list_viewer.h"

// The entries of one list; Enter, Space or a double click ends the modal run with cmOK.
class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                   uint8_t historyId);
    std::string GetText(int item) const override;
    void SelectItem(int item) override;
    void HandleEvent(TEvent& event) override;

    uint8_t HistoryId;
};
