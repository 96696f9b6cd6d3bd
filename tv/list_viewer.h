// A scrolling list of items in one or more columns, with a focus bar and scroll bars.
#pragma once

#include <string>

#include "tv/view.h"

class TScrollBar;

// The items are numbered from 0 to Range - 1 and run down the columns. A derived list
// gives the texts through GetText.
//
// With one column, the vertical bar follows the focused item and the horizontal bar
// shifts the texts sideways. With more columns, the bar passed as `vScrollBar` (usually
// a horizontal one under the list) follows the focused item, stepping by a column.
//
// Keys: arrows, PgUp/PgDn, Home/End (the first and the last item), Ctrl+PgUp/PgDn, and
// Space, which chooses the focused item. With SearchByLetters, typed characters jump to
// the next item whose text starts with them, ignoring case. Mouse: a click focuses (below
// the last item, the last one), a drag follows, a double click chooses, the wheel moves
// the focus.
class TListViewer : public TView {
public:
    TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void ChangeBounds(const TRect& bounds) override;

    // The text of an item as it is shown (UTF-8).
    virtual std::string GetText(int item) const;
    // Drawn in the selected colour while the list does not have the focus.
    virtual bool IsSelected(int item) const { return item == Focused; }
    // Makes `item` the focused one and scrolls it into view.
    virtual void FocusItem(int item);
    // The item was chosen (double click or Space): tells the owner with the broadcast
    // cmListItemSelected, InfoPtr the list.
    virtual void SelectItem(int item);
    // FocusItem for an item limited to the range; nothing when the list is empty.
    void FocusItemNum(int item);
    void SetRange(int range);

    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
    int NumCols;
    int TopItem = 0;
    int Focused = 0;
    int Range = 0;
    int Indent = 0;  // columns the texts are shifted left by the horizontal bar
    bool HandleSpace = true;
    bool SearchByLetters = false;

private:
    int ColumnWidth() const { return Size.X / NumCols + 1; }
    int PageSize() const { return Size.Y * NumCols; }
    void SetBarSteps();
    void ShowBars();
    // The item under a point of the view; below the last item, the last one. -1 outside
    // the view or when the list is empty.
    int ItemAt(TPoint local) const;
    bool SearchLetter(char32_t c);

    std::u32string Search;  // the letters typed in a row so far
};
