// Windows: the frame with title and icons, scroll bars, and scrolling interiors.
#pragma once

#include <string>

#include "tv/group.h"

enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : short { wnNoNumber = 0 };

// The colours of a kind of window, for the window and the views inside it.
struct TWindowColors {
    uint8_t Frame;         // active frame and title
    uint8_t FramePassive;
    uint8_t FrameIcon;     // close and zoom icons
    uint8_t Interior;
    uint8_t ScrollBar;     // the bar's page area
    uint8_t ScrollIcons;   // arrows and thumb
};

enum TWindowPalette { wpBlueWindow, wpCyanWindow, wpGrayWindow };
const TWindowColors& WindowColors(TWindowPalette palette);
// The colours of the window that holds `view` (blue when there is none).
const TWindowColors& ColorsAround(const TView* view);

class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
};

enum : uint16_t { sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002 };

class TScrollBar : public TView {
public:
    explicit TScrollBar(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    // Sets all five at once and redraws when something changed; tells the owner through
    // the broadcast cmScrollBarChanged when the value changed.
    void SetParams(int value, int min, int max, int pageStep, int arrowStep);
    void SetValue(int value);
    void SetRange(int min, int max);
    void SetStep(int pageStep, int arrowStep);

    int Value = 0;
    int Min = 0;
    int Max = 0;
    int PgStep = 1;
    int ArStep = 1;
    bool HandleKeyboard = false;  // takes arrows, PgUp/PgDn, Home/End (Ctrl+ for horizontal)

private:
    bool Vertical() const { return Size.X == 1; }
    int ThumbPosition() const;
    int TrackLength() const;
};

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical);
    void HandleEvent(TEvent& event) override;
    void ChangeBounds(const TRect& bounds) override;
    void SetState(uint16_t state, bool enable) override;
    void ScrollTo(int x, int y);
    void SetLimit(int x, int y);
    // Follows the scroll bars' values into Delta and redraws.
    virtual void ScrollDraw();

    TPoint Delta;
    TPoint Limit;
    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;
};

class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, short number);

    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
    virtual void Close();
    virtual void Zoom();
    // A scroll bar on the right (sbVertical) or bottom frame edge, inserted.
    TScrollBar* StandardScrollBar(uint16_t options);
    virtual std::string GetTitle(int maxWidth) const;

    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    std::string Title;
    short Number;
    TRect ZoomRect;
    TFrame* Frame = nullptr;
    TWindowPalette Palette = wpBlueWindow;
};
