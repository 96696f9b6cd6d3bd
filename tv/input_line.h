// A one-line text editor: cursor, selection, insert and overwrite, scrolling text.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tv/view.h"

// The text is kept as bytes: a file name that is not UTF-8 comes back unchanged. It is
// edited in characters: a well-formed UTF-8 sequence is one character, and so is each
// byte that is not part of one (it shows through the code page 866 table, as do control
// bytes). Positions below count characters.
class TInputLine : public TView {
public:
    // Typing stops at `maxLen` bytes. A text set by SetData is kept whole, since a
    // file name cut short would name another file.
    TInputLine(const TRect& bounds, int maxLen);

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;

    const std::string& GetData() const { return Data; }
    // Replaces the text and selects all of it, so that the next typed character
    // replaces it.
    void SetData(std::string_view text);
    // Selects the whole text with the cursor at its end, or nothing with the cursor at
    // the start.
    void SelectAll(bool enable);

    int Length() const { return int(Starts.size()) - 1; }  // in characters
    bool Overwrite() const { return GetState(sfCursorIns); }

    std::string Data;
    int MaxLen;
    int CurPos = 0;    // the cursor, before this character
    int FirstPos = 0;  // the first character in view
    int SelStart = 0;  // the selection: [SelStart, SelEnd)
    int SelEnd = 0;

private:
    void Reindex();
    size_t ByteAt(int pos) const { return Starts[size_t(pos)]; }
    char32_t CharAt(int pos) const;
    int TextWidth() const { return std::max(Size.X - 2, 1); }
    // Moves the cursor; with `extend` the selection grows or shrinks from its anchor.
    void MoveCursor(int pos, bool extend);
    void DeleteRange(int from, int to);
    bool DeleteSelection();
    void InsertChar(char32_t c);
    int WordLeft(int pos) const;
    int WordRight(int pos) const;
    void ScrollToCursor();
    int PosAtColumn(int column) const;  // the character under a column of the view

    std::vector<size_t> Starts{0};  // byte offset of every character, and the end
    int Anchor = 0;                 // the fixed end of a selection made by Shift or drag
};
