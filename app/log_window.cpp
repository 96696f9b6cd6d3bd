#include "app/log_window.h"

#include <algorithm>
#include <vector>

#include "text/cp866.h"
#include "core/log_lines.h"
#include "core/markup.h"
#include "text/utf8.h"

namespace {

// Further rows of a line too wide for the view start under the text after the bullet and
// its blank.
constexpr int kWrapIndent = 2;

// The window's width on every screen: the 80 columns of the PC's text screen.
constexpr int kLogWindowColumns = 80;

struct TShownChar {
    std::string_view Bytes;  // one character
    uint8_t Attr;
    bool Blank() const { return Bytes == " "; }
};

std::vector<TShownChar> ShownChars(std::string_view line, uint8_t baseAttribute) {
    std::vector<TShownChar> chars;
    ForEachMarkupRun(line, baseAttribute, [&](std::string_view piece, uint8_t attribute) {
        for (size_t at = 0; at < piece.size();) {
            size_t start = at;
            if (!DecodeUtf8(piece, at)) ++at;
            chars.push_back({piece.substr(start, at - start), attribute});
        }
    });
    return chars;
}

// Where each row of a line starts among its characters, in a view `width` wide:
// the first row takes the width, each further one the width less the indent. A row ends
// after its last blank when that leaves it at least half full; a longer word, such as a
// path, is cut at the edge. The blanks at a break are not carried to the next row.
std::vector<size_t> RowStarts(const std::vector<TShownChar>& chars, int width) {
    std::vector<size_t> starts{0};
    if (width <= kWrapIndent) return starts;
    size_t at = 0;
    size_t room = size_t(width);
    while (chars.size() - at > room) {
        const size_t end = at + room;  // the first character that does not fit
        size_t next = end;
        if (!chars[end].Blank()) {
            size_t afterBlank = end;
            while (afterBlank > at && !chars[afterBlank - 1].Blank()) --afterBlank;
            if (afterBlank > at && afterBlank - at >= room / 2) next = afterBlank;
        }
        while (next < chars.size() && chars[next].Blank()) ++next;
        if (next == chars.size()) break;
        starts.push_back(next);
        at = next;
        room = size_t(width - kWrapIndent);
    }
    return starts;
}

}  // namespace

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
    Lines[size_t(index - 1)] = text;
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
    Lines.back() = text;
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

int TLogView::RowsOf(std::string_view text) const {
    return static_cast<int>(RowStarts(ShownChars(text, BaseColor), Size.X).size());
}

void TLogView::FormatRow(TDrawBuffer& buffer, std::string_view text, int row) const {
    buffer.MoveChar(0, U' ', BaseColor, buffer.Width());
    const std::vector<TShownChar> chars = ShownChars(text, BaseColor);
    const std::vector<size_t> starts = RowStarts(chars, Size.X);
    if (row < 0 || size_t(row) >= starts.size()) return;
    size_t end = chars.size();
    if (size_t(row) + 1 < starts.size()) {
        end = starts[size_t(row) + 1];
        while (end > starts[size_t(row)] && chars[end - 1].Blank()) --end;
    }
    int column = row == 0 ? 0 : kWrapIndent;
    for (size_t i = starts[size_t(row)]; i < end; ++i) {
        column += buffer.MoveStr(column, chars[i].Bytes, chars[i].Attr);
    }
}

void TLogView::Draw() {
    // The line of the scroll bar's value ends in the last row, the lines before it above;
    // while they do not fill the view, line 1 stands in the first row. A line of one row
    // each gives TopLine = MaxOf(value - height + 1, 1).
    const int value = VScrollBar ? VScrollBar->Value : 0;
    int top = std::min<int>(value, Count);
    int skipped = 0;  // the rows of line `top` above the view
    for (int rows = 0; top >= 1; --top) {
        const int lineRows = RowsOf(Lines[size_t(top - 1)]);
        if (rows + lineRows >= Size.Y) {
            skipped = rows + lineRows - Size.Y;
            break;
        }
        rows += lineRows;
    }
    if (top < 1) {
        top = 1;
        skipped = 0;
    }
    TopLine = static_cast<int16_t>(top);
    TopSkipped = static_cast<int16_t>(skipped);
    TDrawBuffer buffer(Size.X);
    int line = top, row = skipped;
    int lineRows = line <= Count ? RowsOf(Lines[size_t(line - 1)]) : 0;
    for (int r = 0; r < Size.Y; ++r) {
        if (line <= Count) {
            FormatRow(buffer, Lines[size_t(line - 1)], row);
            if (++row == lineRows && ++line <= Count) {
                row = 0;
                lineRows = RowsOf(Lines[size_t(line - 1)]);
            }
        } else {
            FormatLine(buffer, "");
        }
        WriteLine(0, r, Size.X, 1, buffer);
    }
}

void TLogView::HandleEvent(TEvent& event) {
    if (event.What == evMouseDown && event.Mouse.Double && MouseInView(event.Mouse.Where)) {
        // The line drawn in the row clicked, as Draw laid the rows out.
        int rows = MakeLocal(event.Mouse.Where).Y + TopSkipped;
        for (int line = TopLine; line <= Count; ++line) {
            const std::string& text = Lines[size_t(line - 1)];
            rows -= RowsOf(text);
            if (rows < 0) {
                ChosenLine = text;
                PutEvent(TEvent::Command(cmLogLineChosen, this));
                ClearEvent(event);
                return;
            }
        }
    }
    TScroller::HandleEvent(event);
}

int LogWindowRows(bool tall, int deskTopRows) {
    return tall ? std::min(49, deskTopRows + 1) : 23;
}

TRect LogWindowBounds(const TScreen& screen, int deskTopRows) {
    return TRect(0, 0, kLogWindowColumns, LogWindowRows(screen.IsTallScreen(), deskTopRows));
}

TLogWindow::TLogWindow(std::string_view fileName, const TScreen& screen, int deskTopRows)
    : TWindow(LogWindowBounds(screen, deskTopRows), "Reading file " + FileNameToText(fileName),
              wnNoNumber),
      Display(screen),
      RuleBounds(GetBounds()) {
    Flags = wfClose;  // it cannot be moved, resized or zoomed
    TScrollBar* bar = StandardScrollBar(sbVertical | sbHandleKeyboard);
    LogView = new TLogView(TRect(2, 1, Size.X - 1, Size.Y - 1), bar);
    Insert(LogView);
}

void TLogWindow::CalcBounds(TRect& bounds) {
    if (!Owner || IntendedBounds != RuleBounds) {
        TWindow::CalcBounds(bounds);
        return;
    }
    // Not squeezed by the size limits: on a tall screen the bottom line lies below the
    // desktop, and on a narrow one the right edge beyond it, as at a fresh start.
    bounds = LogWindowBounds(Display, Owner->Size.Y);
}

void TLogWindow::Draw() {
    TWindow::Draw();
    LogView->Draw();
}
