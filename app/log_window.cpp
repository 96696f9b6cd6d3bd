#include "app/log_window.h"

#include "text/cp866.h"
#include "core/markup.h"
#include "core/number_text.h"
#include "text/utf8.h"

TLogView::TLogView(const TRect& bounds, TScrollBar* vScrollBar)
    : TScroller(bounds, nullptr, vScrollBar) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

void TLogView::ChangeBounds(const TRect& bounds) {
    TView::ChangeBounds(bounds);
    if (VScrollBar && Count > 0) VScrollBar->SetStep(Size.Y, 1);
}

void TLogView::SetLine(int index, std::string_view text) {
    if (index < 1 || index > kLogCapacity) return;
    Lines[size_t(index - 1)] = std::string(CutToChars(text, kLogLineLength));
    if (index > Count) {
        for (int i = Count + 1; i < index; ++i) Lines[size_t(i - 1)].clear();
        Count = static_cast<int16_t>(index);
    }
    if (VScrollBar) VScrollBar->SetParams(index, 1, Count, Size.Y, 1);
    DrawView();
}

void TLogView::AddLine(std::string_view text) {
    if (Count < kLogCapacity) {
        SetLine(Count + 1, text);
        return;
    }
    for (size_t i = 1; i < Lines.size(); ++i) Lines[i - 1] = std::move(Lines[i]);
    Lines.back() = std::string(CutToChars(text, kLogLineLength));
    DrawView();
}

void TLogView::FormatLine(TDrawBuffer& buffer, std::string_view text) const {
    buffer.MoveChar(0, U' ', BaseColor, buffer.Width());
    int column = 0;
    ForEachMarkupRun(text, BaseColor, [&](std::string_view piece, uint8_t attribute) {
        // Attribute 0 writes the characters and keeps the colour of their cells.
        column += buffer.MoveStr(column, piece, attribute);
    });
}

void TLogView::Draw() {
    int value = VScrollBar ? VScrollBar->Value : 0;
    TopLine = static_cast<int16_t>(MaxOf(value - Size.Y + 1, 1));
    TDrawBuffer row(Size.X);
    for (int r = 0; r < Size.Y; ++r) {
        int line = TopLine + r;
        FormatLine(row, line <= Count ? std::string_view(Lines[size_t(line - 1)]) : "");
        WriteLine(0, r, Size.X, 1, row);
    }
}

TLogWindow::TLogWindow(std::string_view fileName, bool tall)
    : TWindow(TRect(0, 0, 80, tall ? 49 : 23), "Reading file " + FileNameToText(fileName),
              wnNoNumber) {
    Flags = wfClose;  // it cannot be moved, resized or zoomed
    TScrollBar* bar = StandardScrollBar(sbVertical | sbHandleKeyboard);
    LogView = new TLogView(TRect(2, 1, Size.X - 1, Size.Y - 1), bar);
    Insert(LogView);
}

void TLogWindow::Draw() {
    TWindow::Draw();
    LogView->Draw();
}
