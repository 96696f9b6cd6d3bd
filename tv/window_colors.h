// The palettes of the kinds of window, and how a view finds the one of its window.
#pragma once

#include <cstdint>

class TView;

// The colours of a kind of window, for the window and the views inside it.
struct TWindowColors {
    uint8_t Frame;  // active frame and title
    uint8_t FramePassive;
    uint8_t FrameIcon;  // close and zoom icons
    uint8_t Interior;
    uint8_t ScrollBar;    // the bar's page area
    uint8_t ScrollIcons;  // arrows and thumb
};

enum TWindowPalette { wpBlueWindow, wpCyanWindow, wpGrayWindow };
const TWindowColors& WindowColors(TWindowPalette palette);
// The colours of the window that holds `view`, or of `view` itself when it is a window
// (blue when there is none).
const TWindowColors& ColorsAround(const TView* view);
