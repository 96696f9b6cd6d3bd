// The log window: every step reports in short coloured lines here, the last 200 kept.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tv/screen.h"
#include "tv/scroll_bar.h"
#include "tv/scroller.h"
#include "tv/window.h"


inline constexpr int kLogCapacity = 200;        // lines kept
inline constexpr uint8_t kLogBaseColor = 23;    // light grey on blue

// Put to the program when a line of the log is chosen (a double click on it); InfoPtr is
// the TLogView, whose ChosenLine holds the line.
enum : uint16_t { cmLogLineChosen = 192 };

class TLogView : public TScroller {
public:
    TLogView(const TRect& bounds, TScrollBar* vScrollBar);

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    // Keeps the scroll bar on the log's lines: the scroller's own limits would reset it.
    void ChangeBounds(const TRect& bounds) override;
    // Stores a line (1..200), emptying the lines between; the view scrolls to show it.
    // A line is kept whole, so that nothing of it is lost at the window's edge.
    virtual void SetLine(int index, std::string_view text);
    // Appends a line; when 200 are stored, the oldest goes.
    virtual void AddLine(std::string_view text);
    // One stored line as a row of cells, its colour markup applied.
    void FormatLine(TDrawBuffer& buffer, std::string_view text) const;
    // The rows a stored line takes in the view: one, but a line too wide for the view goes
    // on in further rows, indented under the text after its bullet.
    int RowsOf(std::string_view text) const;
    // Row `row` of those (0 is the first) as cells.
    void FormatRow(TDrawBuffer& buffer, std::string_view text, int row) const;

    int16_t Count = 0;
    std::array<std::string, kLogCapacity> Lines;  // Lines[0] is line 1
    uint8_t BaseColor = kLogBaseColor;
    int16_t TopLine = 1;  // the line in the first row, maybe shown from a later row of it
    int16_t TopSkipped = 0;  // the rows of TopLine above the view
    std::string ChosenLine;  // the last line chosen, as stored
};

// The log window's rows on a desktop of `deskTopRows` rows: 23, and on a tall screen (its
// 43/50-line mode) 49, one more than the desktop of 50 rows has, so that its bottom line lies
// below it; on a shorter tall screen one more than the desktop, so that every line of the
// log stays visible.
int LogWindowRows(bool tall, int deskTopRows);

// The log window on a desktop of `deskTopRows` rows on `screen`: 80 columns and
// LogWindowRows at the desktop's origin, whatever sizes the screen had before.
TRect LogWindowBounds(const TScreen& screen, int deskTopRows);

class TLogWindow : public TWindow {
public:
    // At LogWindowBounds on `screen`, whose desktop has `deskTopRows` rows.
    TLogWindow(std::string_view fileName, const TScreen& screen, int deskTopRows);

    void Draw() override;
    // On a change of the desktop's size the window takes LogWindowBounds again, as a fresh
    // start at that size would. Once Tile or Cascade has placed it, it follows the desktop
    // as the other windows do, in proportion, so that tiled windows stay tiled.
    void CalcBounds(TRect& bounds) override;
    void AddLine(std::string_view text) { LogView->AddLine(text); }

    TLogView* LogView = nullptr;

private:
    const TScreen& Display;
    TRect RuleBounds;  // where it was made; intended bounds elsewhere were the user's choice
};
