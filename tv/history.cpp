#include "tv/history.h"

#include <algorithm>
#include <deque>
#include <map>

#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/group.h"
#include "tv/input_line.h"

namespace {

std::map<uint8_t, std::deque<std::string>>& Lists() {
    static std::map<uint8_t, std::deque<std::string>> lists;
    return lists;
}

}  // namespace

void HistoryAdd(uint8_t id, std::string_view text) {
    if (text.empty()) return;
    auto& list = Lists()[id];
    auto old = std::find(list.begin(), list.end(), text);
    if (old != list.end()) list.erase(old);
    list.emplace_front(text);
    while (list.size() > size_t(kMaxHistory)) list.pop_back();
}

int HistoryCount(uint8_t id) {
    auto it = Lists().find(id);
    return it == Lists().end() ? 0 : int(it->second.size());
}

std::string HistoryStr(uint8_t id, int index) {
    auto it = Lists().find(id);
    if (it == Lists().end() || index < 0 || size_t(index) >= it->second.size()) return {};
    return it->second[size_t(index)];
}

void ClearHistory() { Lists().clear(); }

// ---- THistoryViewer ----

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar,
                               TScrollBar* vScrollBar, uint8_t historyId)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar), HistoryId(historyId) {
    SearchByLetters = true;
    SetRange(HistoryCount(historyId));
    if (HScrollBar) {
        // The bar shifts the texts until the widest one ends at the right edge.
        int widest = 0;
        for (int i = 0; i < Range; ++i) widest = std::max(widest, int(CharCount(GetText(i))));
        HScrollBar->SetRange(0, std::max(widest - (Size.X - 2), 0));
    }
}

std::string THistoryViewer::GetText(int item) const {
    return FileNameToText(HistoryStr(HistoryId, item));
}

void THistoryViewer::SelectItem(int) { EndModal(cmOK); }

void THistoryViewer::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown && (event.Key.Code == kbEnter || event.Key.Code == kbEsc)) {
        EndModal(event.Key.Code == kbEnter && Range > 0 ? cmOK : cmCancel);
        ClearEvent(event);
        return;
    }
    TListViewer::HandleEvent(event);
}

// ---- THistoryWindow ----

THistoryWindow::THistoryWindow(const TRect& bounds, uint8_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
    Flags = wfClose;
    Palette = wpCyanWindow;
    TScrollBar* horizontal = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* vertical = StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect inside = GetExtent();
    inside.Grow(-1, -1);
    Viewer = new THistoryViewer(inside, horizontal, vertical, historyId);
    Insert(Viewer);
}

void THistoryWindow::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown && !ContainsMouse(event) && GetState(sfModal)) {
        EndModal(cmCancel);
        ClearEvent(event);
        return;
    }
    TWindow::HandleEvent(event);
    if (event.What == evCommand &&
        (event.Message.Command == cmOK || event.Message.Command == cmCancel) &&
        GetState(sfModal)) {
        EndModal(event.Message.Command);
        ClearEvent(event);
    }
}

std::string THistoryWindow::GetSelection() const {
    if (!Viewer || Viewer->Range == 0) return {};
    return HistoryStr(Viewer->HistoryId, Viewer->Focused);
}

// ---- THistory ----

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
