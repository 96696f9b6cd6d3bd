// The text viewer: a window that shows a file's bytes as text in code page 866, as the
// machines' PCs showed it, scrolling both ways: a rescued listing or text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tv/scroll_bar.h"
#include "tv/scroller.h"
#include "tv/window.h"


// The viewer shows at most this much of a file.
inline constexpr size_t kViewerBytes = 16 * 1024 * 1024;

// The lines of a file's bytes: LF, CR LF or a lone CR ends a line, a tab goes on to the next
// column of eight, and the end of file mark 1Ah after the last line is left out. The bytes
// stay as they are; other control bytes show as the code page's glyphs.
std::vector<std::string> TextLines(std::span<const uint8_t> bytes);

class TTextView : public TScroller {
public:
    TTextView(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical,
              std::vector<std::string> lines);
    void Draw() override;

    std::vector<std::string> Lines;
};

class TTextViewer : public TWindow {
public:
    // Reads the file (its first kViewerBytes, and says so in its last line); throws FileError
    // when it cannot be read.
    TTextViewer(const TRect& bounds, const std::string& fileName);

    std::string FileName;
    TTextView* View = nullptr;
};
