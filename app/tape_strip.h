// The tape view's picture of the recording: the level strip, the time ruler, the files'
// spans, the damaged spots in red and the cursor's column, with a line about the cursor.
#pragma once

#include "app/tape_page.h"
#include "app/tape_view.h"

inline constexpr int kStripRows = 4;  // the level from -60 dB (nothing) to 0 dB (all four full)
inline constexpr int kRulerRow = kStripRows;
inline constexpr int kSpansRow = kRulerRow + 1;
inline constexpr int kMarksRow = kSpansRow + 1;
inline constexpr int kCursorRow = kMarksRow + 1;
inline constexpr int kPanelRow = kCursorRow + 1;  // where the file under the cursor starts

// The eighths of the strip's rows that a level fills: none at -60 dB and below, all at 0 dB.
int LevelEighths(double rms);

void DrawTapeStrip(TPage& page, const TTapeView& view, const TTapeColors& colors);
