#include "tv/list_viewer.h"

#include <algorithm>

#include "text/case_fold.h"
#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/group.h"
#include "tv/scroll_bar.h"

TListViewer::TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar,
                         TScrollBar* vScrollBar)
    : TView(bounds), HScrollBar(hScrollBar), VScrollBar(vScrollBar), NumCols(std::max(numCols, 1)) {
    Options |= ofSelectable | ofFirstClick;
    EventMask |= evBroadcast | evMouseWheel;
    SetBarSteps();
}

void TListViewer::SetBarSteps() {
    if (VScrollBar) {
        if (NumCols == 1) {
            VScrollBar->SetStep(std::max(Size.Y - 1, 1), 1);
        } else {
            VScrollBar->SetStep(std::max(PageSize(), 1), std::max(Size.Y, 1));
        }
    }
    if (HScrollBar) HScrollBar->SetStep(std::max(Size.X / NumCols, 1), 1);
}

void TListViewer::ChangeBounds(const TRect& bounds) {
    TView::ChangeBounds(bounds);
    SetBarSteps();
    FocusItem(std::clamp(Focused, 0, std::max(Range - 1, 0)));
}

std::string TListViewer::GetText(int) const { return {}; }

void TListViewer::Draw() {
    const bool active = GetState(sfSelected) && GetState(sfActive);
    const int colWidth = ColumnWidth();
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', colors::kListNormal, Size.X);
        for (int column = 0; column < NumCols; ++column) {
            const int item = TopItem + column * Size.Y + y;
            const int x = column * colWidth;
            uint8_t color = colors::kListNormal;
            if (item < Range) {
                if (active && item == Focused) {
                    color = colors::kListFocused;
                } else if (IsSelected(item)) {
                    color = colors::kListSelected;
                }
            }
            row.MoveChar(x, U' ', color, std::min(colWidth, Size.X - x));
            if (item < Range) {
                // The text from Indent, cut to the column; a cut shows as a mark at its end.
                const std::u32string chars = DecodeChars(GetText(item));
                const int room = colWidth - 2;
                for (int i = 0; i < room && size_t(Indent + i) < chars.size(); ++i) {
                    if (x + 1 + i < Size.X) row.PutChar(x + 1 + i, chars[size_t(Indent + i)]);
                }
                if (room > 0 && chars.size() > size_t(Indent + room) && x + room < Size.X) {
                    row[x + room] = {U'\u25BA', color};  // ►
                }
            }
            if (column + 1 < NumCols && x + colWidth - 1 < Size.X) {
                row[x + colWidth - 1] = {U'\u2502', colors::kListDivider};  // │
            }
        }
        if (y == 0 && Range == 0) row.MoveStr(1, "<empty>", colors::kListNormal);
        WriteLine(0, y, Size.X, 1, row);
    }
    if (Range > 0 && Focused >= TopItem && Focused < TopItem + PageSize()) {
        Cursor = {((Focused - TopItem) / Size.Y) * colWidth + 1, (Focused - TopItem) % Size.Y};
    } else {
        Cursor = {0, 0};
    }
}

void TListViewer::FocusItem(int item) {
    Focused = item;
    const int page = PageSize();
    if (item < TopItem) {
        TopItem = NumCols == 1 ? item : item - item % std::max(Size.Y, 1);
    } else if (page > 0 && item >= TopItem + page) {
        TopItem = NumCols == 1 ? item - Size.Y + 1
                               : item - item % Size.Y - (NumCols - 1) * Size.Y;
    }
    TopItem = std::max(TopItem, 0);
    if (VScrollBar) VScrollBar->SetValue(item);
    DrawView();
}

void TListViewer::FocusItemNum(int item) {
    if (Range <= 0) return;
    item = std::clamp(item, 0, Range - 1);
    if (item != Focused) FocusItem(item);
}

void TListViewer::SelectItem(int) { Message(Owner, evBroadcast, cmListItemSelected, this); }

void TListViewer::SetRange(int range) {
    Range = std::max(range, 0);
    Search.clear();
    if (Focused >= Range) Focused = std::max(Range - 1, 0);
    if (TopItem > Focused) TopItem = NumCols == 1 ? Focused : Focused - Focused % std::max(Size.Y, 1);
    if (VScrollBar) {
        VScrollBar->SetParams(Focused, 0, std::max(Range - 1, 0), VScrollBar->PgStep,
                              VScrollBar->ArStep);
    }
    DrawView();
}

void TListViewer::ShowBars() {
    const bool show = GetState(sfActive) && GetState(sfVisible);
    for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
        if (!bar) continue;
        if (show) {
            bar->Show();
        } else {
            bar->Hide();
        }
    }
}

void TListViewer::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    if (state & (sfSelected | sfActive | sfVisible)) {
        ShowBars();
        DrawView();
    }
}

int TListViewer::ItemAt(TPoint local) const {
    if (!GetExtent().Contains(local) || Range == 0) return -1;
    int column = std::min(local.X / ColumnWidth(), NumCols - 1);
    int item = TopItem + column * Size.Y + local.Y;
    return std::min(item, Range - 1);
}

bool TListViewer::SearchLetter(char32_t c) {
    if (Range == 0) return false;
    auto startsWith = [&](int item, const std::u32string& prefix) {
        return FoldedChars(GetText(item)).starts_with(prefix);
    };
    // The letters so far and this one, from the focused item on; failing that, this
    // letter alone from the next item on, so that the same letter steps through a run.
    std::u32string prefix = Search + FoldCase(c);
    for (int step = 0; step < Range; ++step) {
        int item = (Focused + step) % Range;
        if (startsWith(item, prefix)) {
            Search = prefix;
            FocusItemNum(item);
            return true;
        }
    }
    prefix.assign(1, FoldCase(c));
    for (int step = 1; step <= Range; ++step) {
        int item = (Focused + step) % Range;
        if (startsWith(item, prefix)) {
            Search = prefix;
            FocusItemNum(item);
            return true;
        }
    }
    return false;
}

void TListViewer::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
        case evMouseDown: {
            Search.clear();
            const bool isDouble = event.Mouse.Double;
            int clicked = ItemAt(MakeLocal(event.Mouse.Where));
            if (clicked >= 0) FocusItemNum(clicked);
            // While held, the focus follows; above or below the list it scrolls.
            while (MouseEvent(event, evMouseMove | evMouseAuto)) {
                TPoint local = MakeLocal(event.Mouse.Where);
                int item = ItemAt(local);
                if (item >= 0) {
                    FocusItemNum(item);
                } else if (local.Y < 0 || (NumCols > 1 && local.X < 0)) {
                    if (event.What == evMouseAuto) FocusItemNum(Focused - (local.Y < 0 ? 1 : Size.Y));
                } else if (local.Y >= Size.Y || (NumCols > 1 && local.X >= Size.X)) {
                    if (event.What == evMouseAuto) {
                        FocusItemNum(Focused + (local.Y >= Size.Y ? 1 : Size.Y));
                    }
                }
            }
            if (isDouble && clicked >= 0 && clicked == Focused) SelectItem(Focused);
            ClearEvent(event);
            break;
        }
        case evMouseWheel:
            Search.clear();
            FocusItemNum(Focused + event.Mouse.Wheel * (NumCols > 1 ? Size.Y : 3));
            ClearEvent(event);
            break;
        case evKeyDown: {
            if (!GetState(sfSelected)) break;
            const TKeyCode code = event.Key.Code;
            if (SearchByLetters && code > kbSpace && code < kbSpecial && code != 0x7F) {
                SearchLetter(char32_t(code));
                ClearEvent(event);
                break;
            }
            if (code == kbBack && SearchByLetters && !Search.empty()) {
                Search.pop_back();
                ClearEvent(event);
                break;
            }
            Search.clear();
            const int page = std::max(PageSize(), 1);
            switch (code) {
                case kbUp: FocusItemNum(Focused - 1); break;
                case kbDown: FocusItemNum(Focused + 1); break;
                case kbLeft:
                case kbRight: {
                    int sign = code == kbLeft ? -1 : 1;
                    if (NumCols > 1) {
                        FocusItemNum(Focused + sign * Size.Y);
                    } else if (HScrollBar) {
                        HScrollBar->SetValue(HScrollBar->Value + sign);
                    } else {
                        return;
                    }
                    break;
                }
                case kbPgUp: FocusItemNum(Focused - page); break;
                case kbPgDn: FocusItemNum(Focused + page); break;
                case kbHome:
                case kbCtrlPgUp: FocusItemNum(0); break;
                case kbEnd:
                case kbCtrlPgDn: FocusItemNum(Range - 1); break;
                case kbSpace:
                    if (!HandleSpace || Range == 0) return;
                    SelectItem(Focused);
                    break;
                default: return;
            }
            ClearEvent(event);
            break;
        }
        case evBroadcast:
            if (event.Message.Command == cmScrollBarClicked &&
                (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
                Select();
            } else if (event.Message.Command == cmScrollBarChanged) {
                if (VScrollBar && event.Message.InfoPtr == VScrollBar) {
                    FocusItemNum(VScrollBar->Value);
                } else if (HScrollBar && event.Message.InfoPtr == HScrollBar &&
                           Indent != HScrollBar->Value) {
                    Indent = HScrollBar->Value;
                    DrawView();
                }
            }
            break;
        default:
            break;
    }
}
