// Windows: the frame with title and icons, scroll bars, and scrolling interiors.
#pragma once

#include <string>

#include "tv/group.h"

enum : uint8_t { wfMove = 0x01, wfGrow = 0x02, wfClose = 0x04, wfZoom = 0x08 };
enum : short { wnNoNumber = 0 };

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

// The border of a window: double lines while the window is active, single lines when it
// is not; the title, the number and, while active, the icons its flags allow.
class TFrame : public TView {
public:
    explicit TFrame(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;

private:
    // Follows the mouse until the button is let go; true when it is let go inside the
    // icon at columns [from, to] of the top line.
    bool TrackIcon(TEvent& event, int from, int to);
    void DragWindow(TEvent& event, uint8_t mode);
};

enum : uint16_t { sbHorizontal = 0x0000, sbVertical = 0x0001, sbHandleKeyboard = 0x0002 };

// A bar one cell thick: vertical when one column wide, horizontal otherwise.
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
    // Takes the arrows of its direction, PgUp/PgDn (Ctrl+Left/Right when horizontal),
    // Home/End and Ctrl+PgUp/PgDn. It hears keys only in the post-process pass, so
    // TWindow::StandardScrollBar sets ofPostProcess with it.
    bool HandleKeyboard = false;

private:
    enum Part { ptNone, ptArrowBack, ptArrowForward, ptPageBack, ptPageForward, ptThumb };
    bool Vertical() const { return Size.X == 1; }
    int Length() const;  // along the bar, at least 3
    int ThumbPosition() const;
    int ValueAt(int position) const;  // the value whose thumb stands at `position`
    Part PartAt(TPoint local) const;
    int StepOf(Part part) const;
    void DrawThumbAt(int position);
    void Clicked();
    void DragThumb(TEvent& event);
};

// A view that shows part of something bigger, at Delta, as its scroll bars tell it.
// The bars show only while the scroller is selected in an active window.
class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* horizontal, TScrollBar* vertical);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void ChangeBounds(const TRect& bounds) override;
    void SetState(uint16_t state, bool enable) override;
    void ScrollTo(int x, int y);
    // The size of what is shown; the bars run from 0 to the limit less the view's size.
    void SetLimit(int x, int y);
    // Follows the scroll bars' values into Delta and redraws.
    virtual void ScrollDraw();

    TPoint Delta;
    TPoint Limit;
    TScrollBar* HScrollBar;
    TScrollBar* VScrollBar;

private:
    void CheckDraw();
    void ShowBar(TScrollBar* bar);

    int DrawLock = 0;  // while the bars are set together, one redraw at the end
    bool DrawFlag = false;
};

// A group with a frame: selectable, brought to the top when selected, with a shadow.
class TWindow : public TGroup {
public:
    TWindow(const TRect& bounds, std::string title, short number);

    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
    // Asks Valid(cmClose), then leaves its owner and destroys itself.
    virtual void Close();
    // Fills the owner, or goes back to where it was before.
    virtual void Zoom();
    // A scroll bar on the right (sbVertical) or bottom frame edge, inserted.
    TScrollBar* StandardScrollBar(uint16_t options);
    // The title as the frame shows it in at most `maxWidth` characters.
    virtual std::string GetTitle(int maxWidth) const;

    uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    std::string Title;
    short Number;
    TRect ZoomRect;
    TFrame* Frame = nullptr;
    TWindowPalette Palette = wpBlueWindow;
};
