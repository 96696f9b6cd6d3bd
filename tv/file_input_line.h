// The file dialog's input line, which follows the entry focused in the file list.
#pragma once

#include "tv/input_line.h"

// The longest name the system takes, in bytes, its closing NUL aside: PATH_MAX of Linux;
// Windows takes names as long, in UTF-16, where long paths are enabled.
inline constexpr int kMaxPathBytes = 4095;

// The dialog's input line: follows the list's focused entry while it does not have the
// focus itself. It takes names as long as the system does, scrolling them.
class TFileInputLine : public TInputLine {
public:
    explicit TFileInputLine(const TRect& bounds, int maxLen = kMaxPathBytes);
    void HandleEvent(TEvent& event) override;
};
