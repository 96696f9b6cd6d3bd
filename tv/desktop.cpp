#include "tv/desktop.h"

#include <cmath>
#include <vector>

#include "tv/colors.h"
#include "tv/window.h"

TBackground::TBackground(const TRect& bounds, char32_t pattern) : TView(bounds), Pattern(pattern) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

void TBackground::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, Pattern, colors::kDesktop, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, row);
}

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Background = new TBackground(GetExtent(), U'\u2591');  // ░
    Insert(Background);
}

namespace {
std::vector<TView*> Tileable(const TGroup& group) {
    std::vector<TView*> views;
    for (TView* view : group.Children()) {
        if ((view->Options & ofTileable) && view->GetState(sfVisible)) views.push_back(view);
    }
    return views;
}
}  // namespace

void TDeskTop::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
        case cmNext:
            if (Current && Current != Background) {
                // The window at the bottom comes to the top.
                for (TView* view : Children()) {
                    if (view != Background && (view->Options & ofSelectable) &&
                        view->GetState(sfVisible)) {
                        view->Select();
                        break;
                    }
                }
            }
            ClearEvent(event);
            break;
        case cmPrev:
            if (Current && Current != Background) {
                // The top window goes to the bottom, above the background.
                MoveBelow(Current, Children().size() > 1 ? Children()[1] : nullptr);
                for (auto it = Children().rbegin(); it != Children().rend(); ++it) {
                    if (*it != Background && ((*it)->Options & ofSelectable)) {
                        (*it)->Select();
                        break;
                    }
                }
            }
            ClearEvent(event);
            break;
        default:
            break;
    }
}

void TDeskTop::Tile(const TRect& area) {
    std::vector<TView*> views = Tileable(*this);
    if (views.empty()) return;
    int count = static_cast<int>(views.size());
    int columns = static_cast<int>(std::ceil(std::sqrt(double(count))));
    int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        int column = i % columns, row = i / columns;
        int inRow = row == rows - 1 ? count - row * columns : columns;
        int x0 = area.A.X + area.Width() * column / inRow;
        int x1 = area.A.X + area.Width() * (column + 1) / inRow;
        int y0 = area.A.Y + area.Height() * row / rows;
        int y1 = area.A.Y + area.Height() * (row + 1) / rows;
        views[size_t(count - 1 - i)]->Locate(TRect(x0, y0, x1, y1));
    }
}

void TDeskTop::Cascade(const TRect& area) {
    std::vector<TView*> views = Tileable(*this);
    int count = static_cast<int>(views.size());
    for (int i = 0; i < count; ++i) {
        views[size_t(i)]->Locate(TRect(area.A.X + i, area.A.Y + i, area.B.X, area.B.Y));
    }
}

void TDeskTop::UpdateWindowCommands() {
    bool windows = false, tileable = false;
    for (TView* view : Children()) {
        if (view == Background || !view->GetState(sfVisible)) continue;
        windows = windows || (view->Options & ofSelectable);
        tileable = tileable || (view->Options & ofTileable);
    }
    const auto* window = dynamic_cast<const TWindow*>(Current);
    const uint8_t flags = window ? window->Flags : 0;
    auto set = [](uint16_t command, bool enable) {
        if (enable) {
            EnableCommand(command);
        } else {
            DisableCommand(command);
        }
    };
    set(cmNext, windows);
    set(cmPrev, windows);
    set(cmClose, flags & wfClose);
    set(cmZoom, flags & wfZoom);
    set(cmResize, flags & (wfMove | wfGrow));
    set(cmTile, tileable);
    set(cmCascade, tileable);
}
