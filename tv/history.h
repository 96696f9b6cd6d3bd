// History lists by number, and the arrow beside an input line that shows one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/list_viewer.h"
#include "tv/window.h"

class TInputLine;

// The lists live as long as the program and are shared by every view that names the
// same number. The newest entry comes first; adding an entry that is already there
// moves it to the front. Empty texts are not kept; a list keeps its latest kMaxHistory.
inline constexpr int kMaxHistory = 30;
void HistoryAdd(uint8_t id, std::string_view text);
int HistoryCount(uint8_t id);
std::string HistoryStr(uint8_t id, int index);  // "" past the end
void ClearHistory();                            // every list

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

// The small window that holds the list; a click outside it or Esc cancels.
class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, uint8_t historyId);
    void HandleEvent(TEvent& event) override;
    // The focused entry, the one chosen when the run ended with cmOK.
    std::string GetSelection() const;

    THistoryViewer* Viewer = nullptr;
};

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
