#include "tv/history_viewer.h"

#include <algorithm>

#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/history_list.h"
#include "tv/scroll_bar.h"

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
