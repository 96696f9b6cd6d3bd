#include "tv/history_window.h"

#include "tv/history_list.h"
#include "tv/history_viewer.h"
#include "tv/scroll_bar.h"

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
