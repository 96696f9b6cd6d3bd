#include "tv/history.h"

#include <algorithm>
#include <string>

#include "tv/colors.h"
#include "tv/group.h"
#include "tv/history_list.h"
#include "tv/history_window.h"
#include "tv/input_line.h"

THistory::THistory(const TRect& bounds, TInputLine* link, uint8_t historyId)
    : TView(bounds), Link(link), HistoryId(historyId) {
    Options |= ofPostProcess;
    EventMask |= evBroadcast;
}

void THistory::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', colors::kHistorySides, Size.X);
    row[0] = {U'\u2590', colors::kHistorySides};  // ▐
    if (Size.X > 1) row[1] = {U'\u2193', colors::kHistoryArrow};  // ↓
    if (Size.X > 2) row[2] = {U'\u258C', colors::kHistorySides};  // ▌
    WriteLine(0, 0, Size.X, Size.Y, row);
}

THistoryWindow* THistory::InitHistoryWindow(const TRect& bounds) {
    return new THistoryWindow(bounds, HistoryId);
}

bool THistory::Open() {
    if (!Owner || !Link) return false;
    Link->Select();
    // Below the line, over the line's width and the arrow; above it when there is no room.
    const TRect line = Link->GetBounds();
    const TRect extent = Owner->GetExtent();
    const int right = std::max(line.B.X + 1, GetBounds().B.X);
    TRect r(line.A.X - 1, line.B.Y, right, line.B.Y + 9);
    r.Intersect(extent);
    if (r.Height() < 4) {
        r = TRect(line.A.X - 1, line.A.Y - 9, right, line.A.Y);
        r.Intersect(extent);
    }
    if (r.Empty()) return false;
    THistoryWindow* window = InitHistoryWindow(r);
    const uint16_t command = Owner->ExecView(window);
    const std::string chosen = window->GetSelection();
    delete window;
    if (command != cmOK) return false;
    Link->SetData(chosen);
    return true;
}

void THistory::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseDown) {
        ClearEvent(event);
        Open();
    } else if (event.What == evKeyDown && event.Key.Code == kbDown && Link &&
               Link->GetState(sfFocused)) {
        ClearEvent(event);
        Open();
    } else if (event.What == evBroadcast && event.Message.Command == cmRecordHistory && Link) {
        HistoryAdd(HistoryId, Link->GetData());
    }
}
