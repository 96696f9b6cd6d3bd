#include "tv/frame.h"

#include <algorithm>
#include <string>

#include "text/utf8.h"
#include "tv/window.h"
#include "tv/window_colors.h"

namespace {

struct TFrameLines {
    char32_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};

constexpr TFrameLines kDouble{U'╔', U'╗', U'╚', U'╝', U'═', U'║'};
constexpr TFrameLines kSingle{U'┌', U'┐', U'└', U'┘', U'─', U'│'};

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) { GrowMode = gfGrowHiX | gfGrowHiY; }

void TFrame::Draw() {
    int width = Size.X, height = Size.Y;
    if (width <= 0 || height <= 0) return;
    auto* window = dynamic_cast<TWindow*>(Owner);
    const TWindowColors& colors = ColorsAround(this);
    bool active = GetState(sfActive);
    // While it is dragged, the whole frame takes the icon colour.
    uint8_t line = GetState(sfDragging) ? colors.FrameIcon
                   : active             ? colors.Frame
                                        : colors.FramePassive;
    uint8_t icon = colors.FrameIcon;
    const TFrameLines& lines = active && !GetState(sfDragging) ? kDouble : kSingle;

    TDrawBuffer row(width);
    row.MoveChar(0, lines.TopLeft, line, 1);
    row.MoveChar(1, lines.Horizontal, line, width - 2);
    row.MoveChar(width - 1, lines.TopRight, line, 1);
    if (window) {
        // Centred, with a blank on either side; where the window has icons the title and its
        // blanks stay clear of them, so a long title is cut short of the close icon.
        int room = width - ((window->Flags & (wfClose | wfZoom)) ? 12 : 10);
        std::string title = window->GetTitle(room);
        if (room > 0 && !title.empty()) {
            title = std::string(CutToChars(title, size_t(room)));
            int length = int(CharCount(title));
            int at = (width - length) / 2;
            row.PutChar(at - 1, U' ');
            row.MoveStr(at, title, line);
            row.PutChar(at + length, U' ');
        }
        if (window->Number > 0) {
            std::string number = std::to_string(window->Number);
            int end = width - 3 - ((window->Flags & wfZoom) ? 4 : 0);
            row.MoveStr(end - int(number.size()) + 1, number, line);
        }
        if (active) {
            if (window->Flags & wfClose) row.MoveCStr(2, "[~■~]", line, icon);
            if (window->Flags & wfZoom) {
                TPoint min, max;
                window->SizeLimits(min, max);
                row.MoveCStr(width - 5, window->Size == max ? "[~↕~]" : "[~↑~]", line, icon);
            }
        }
    }
    WriteLine(0, 0, width, 1, row);
    if (height == 1) return;

    row.MoveChar(0, lines.Vertical, line, 1);
    row.MoveChar(1, U' ', colors.Interior, width - 2);
    row.MoveChar(width - 1, lines.Vertical, line, 1);
    WriteLine(0, 1, width, height - 2, row);

    row.MoveChar(0, lines.BottomLeft, line, 1);
    row.MoveChar(1, lines.Horizontal, line, width - 2);
    row.MoveChar(width - 1, lines.BottomRight, line, 1);
    if (window && active && (window->Flags & wfGrow)) row.MoveCStr(width - 2, "~─┘~", line, icon);
    WriteLine(0, height - 1, width, 1, row);
}

void TFrame::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    if (state & (sfActive | sfDragging)) DrawView();
}

bool TFrame::TrackIcon(TEvent& event, int from, int to) {
    while (MouseEvent(event, evMouseMove)) {
    }
    TPoint mouse = MakeLocal(event.Mouse.Where);
    return mouse.Y == 0 && mouse.X >= from && mouse.X <= to;
}

void TFrame::DragWindow(TEvent& event, uint8_t mode) {
    TGroup* window = Owner;
    TRect limits = window->Owner ? window->Owner->GetExtent() : window->GetBounds();
    TPoint min, max;
    window->SizeLimits(min, max);
    window->DragView(event, uint8_t(window->DragMode | mode), limits, min, max);
    ClearEvent(event);
}

void TFrame::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    auto* window = dynamic_cast<TWindow*>(Owner);
    if (event.What != evMouseDown || !window) return;
    TPoint mouse = MakeLocal(event.Mouse.Where);
    bool active = GetState(sfActive);
    int width = Size.X;
    if (mouse.Y == 0) {
        if ((window->Flags & wfClose) && active && mouse.X >= 2 && mouse.X <= 4) {
            // The command goes through the queue, so that the program sees it too.
            if (TrackIcon(event, 2, 4)) PutEvent(TEvent::Command(cmClose, window));
            ClearEvent(event);
        } else if ((window->Flags & wfZoom) && active &&
                   (event.Mouse.Double || (mouse.X >= width - 5 && mouse.X <= width - 3))) {
            bool isDouble = event.Mouse.Double;
            if (TrackIcon(event, width - 5, width - 3) || isDouble) {
                PutEvent(TEvent::Command(cmZoom, window));
            }
            ClearEvent(event);
        } else if (window->Flags & wfMove) {
            DragWindow(event, dmDragMove);
        }
    } else if (active && mouse.X >= width - 2 && mouse.Y >= Size.Y - 1) {
        if (window->Flags & wfGrow) DragWindow(event, dmDragGrow);
    }
}
