#include "tv/input_line.h"

#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/colors.h"

namespace {

bool IsC1(char32_t c) { return c >= 0x80 && c < 0xA0; }

// One character, as a file name shows it: a well-formed sequence, or a single byte that
// belongs to none. A C1 control is split into its bytes, so that each shows as its own glyph.
size_t NextStart(std::string_view text, size_t at) {
    NextNameChar(text, at);
    return at;
}

bool Typeable(TKeyCode code) {
    return code >= 0x20 && code < kbSpecial && code != 0x7F && !IsC1(char32_t(code));
}

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen) : TView(bounds), MaxLen(maxLen) {
    Options |= ofSelectable | ofFirstClick;
    State |= sfCursorVis;
}

void TInputLine::Reindex() {
    Starts.clear();
    for (size_t at = 0; at < Data.size(); at = NextStart(Data, at)) Starts.push_back(at);
    Starts.push_back(Data.size());
}

char32_t TInputLine::CharAt(int pos) const {
    size_t at = ByteAt(pos);
    return NextNameChar(Data, at);
}

void TInputLine::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', colors::kInputNormal, Size.X);
    const int width = TextWidth();
    const bool showSelection = GetState(sfFocused);
    for (int i = 0; i < width && FirstPos + i < Length(); ++i) {
        int pos = FirstPos + i;
        if (1 + i >= Size.X) break;
        row.PutChar(1 + i, CharAt(pos));
        if (showSelection && pos >= SelStart && pos < SelEnd) {
            row.PutAttribute(1 + i, colors::kInputSelected);
        }
    }
    if (FirstPos > 0) row[0] = {U'\u25C4', colors::kInputArrows};                  // ◄
    if (Length() - FirstPos > width) row[Size.X - 1] = {U'\u25BA', colors::kInputArrows};  // ►
    WriteLine(0, 0, Size.X, Size.Y, row);
    Cursor = {CurPos - FirstPos + 1, 0};
}

void TInputLine::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    // Coming back to the line selects its text, so that typing replaces it.
    if (state == sfSelected || (state == sfActive && GetState(sfSelected))) {
        SelectAll(enable);
    } else if (state & sfFocused) {
        DrawView();
    }
}

void TInputLine::SetData(std::string_view text) {
    Data.assign(text);
    Reindex();
    SelectAll(true);
}

void TInputLine::SelectAll(bool enable) {
    SelStart = 0;
    SelEnd = enable ? Length() : 0;
    CurPos = SelEnd;
    Anchor = 0;
    FirstPos = 0;
    ScrollToCursor();
    DrawView();
}

void TInputLine::ScrollToCursor() {
    const int width = TextWidth();
    if (FirstPos > CurPos) FirstPos = CurPos;
    if (CurPos - FirstPos > width) FirstPos = CurPos - width;
    // No blank tail while some of the text is out of view on the left.
    if (FirstPos > 0 && Length() - FirstPos < width) FirstPos = std::max(0, Length() - width);
}

void TInputLine::MoveCursor(int pos, bool extend) {
    pos = std::clamp(pos, 0, Length());
    if (extend) {
        if (SelStart == SelEnd) Anchor = CurPos;
        SelStart = std::min(Anchor, pos);
        SelEnd = std::max(Anchor, pos);
    } else {
        SelStart = SelEnd = Anchor = pos;
    }
    CurPos = pos;
    ScrollToCursor();
    DrawView();
}

void TInputLine::DeleteRange(int from, int to) {
    if (to <= from) return;
    Data.erase(ByteAt(from), ByteAt(to) - ByteAt(from));
    Reindex();
    CurPos = SelStart = SelEnd = Anchor = from;
}

bool TInputLine::DeleteSelection() {
    if (SelStart == SelEnd) return false;
    DeleteRange(SelStart, SelEnd);
    return true;
}

void TInputLine::InsertChar(char32_t c) {
    std::string bytes;
    AppendUtf8(bytes, c);
    const bool hadSelection = SelStart != SelEnd;
    size_t replaced = 0;
    if (!hadSelection && Overwrite() && CurPos < Length()) replaced = ByteAt(CurPos + 1) - ByteAt(CurPos);
    size_t selected = hadSelection ? ByteAt(SelEnd) - ByteAt(SelStart) : 0;
    size_t newSize = Data.size() - replaced - selected + bytes.size();
    if (newSize > size_t(std::max(MaxLen, 0)) && newSize > Data.size()) return;
    DeleteSelection();
    size_t at = ByteAt(CurPos);
    Data.replace(at, replaced, bytes);
    Reindex();
    CurPos = SelStart = SelEnd = Anchor = CurPos + 1;
}

namespace {
bool IsWordChar(char32_t c) { return c != U' ' && c != U'/'; }
}  // namespace

int TInputLine::WordLeft(int pos) const {
    while (pos > 0 && !IsWordChar(CharAt(pos - 1))) --pos;
    while (pos > 0 && IsWordChar(CharAt(pos - 1))) --pos;
    return pos;
}

int TInputLine::WordRight(int pos) const {
    while (pos < Length() && IsWordChar(CharAt(pos))) ++pos;
    while (pos < Length() && !IsWordChar(CharAt(pos))) ++pos;
    return pos;
}

int TInputLine::PosAtColumn(int column) const {
    return std::clamp(FirstPos + column - 1, 0, Length());
}

void TInputLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseDown && GetState(sfSelected)) {
        if (event.Mouse.Double) {
            SelectAll(true);
            ClearEvent(event);
            return;
        }
        // Press and drag: the cursor follows the mouse and the text between is selected;
        // beyond the ends, the text scrolls.
        bool first = true;
        do {
            int x = MakeLocal(event.Mouse.Where).X;
            if (x < 1 && FirstPos > 0) {
                --FirstPos;
            } else if (x >= Size.X - 1 && Length() - FirstPos > TextWidth()) {
                ++FirstPos;
            }
            MoveCursor(PosAtColumn(x), !first);
            first = false;
        } while (MouseEvent(event, evMouseMove | evMouseAuto));
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown || !GetState(sfSelected)) return;
    const TKeyCode code = event.Key.Code;
    switch (code) {
        case kbLeft: MoveCursor(CurPos - 1, false); break;
        case kbRight: MoveCursor(CurPos + 1, false); break;
        case kbHome: MoveCursor(0, false); break;
        case kbEnd: MoveCursor(Length(), false); break;
        case kbCtrlLeft: MoveCursor(WordLeft(CurPos), false); break;
        case kbCtrlRight: MoveCursor(WordRight(CurPos), false); break;
        case kbShiftLeft: MoveCursor(CurPos - 1, true); break;
        case kbShiftRight: MoveCursor(CurPos + 1, true); break;
        case kbShiftHome: MoveCursor(0, true); break;
        case kbShiftEnd: MoveCursor(Length(), true); break;
        case kbBack:
        case 0x7F:
            if (!DeleteSelection() && CurPos > 0) DeleteRange(CurPos - 1, CurPos);
            ScrollToCursor();
            DrawView();
            break;
        case kbDel:
            if (!DeleteSelection()) DeleteRange(CurPos, std::min(CurPos + 1, Length()));
            ScrollToCursor();
            DrawView();
            break;
        case kbIns:
            SetState(sfCursorIns, !Overwrite());
            break;
        case kbCtrlA + ('Y' - 'A'):  // Ctrl+Y empties the line
            DeleteRange(0, Length());
            ScrollToCursor();
            DrawView();
            break;
        default:
            if (!Typeable(code)) return;
            InsertChar(char32_t(code));
            ScrollToCursor();
            DrawView();
            break;
    }
    ClearEvent(event);
}
