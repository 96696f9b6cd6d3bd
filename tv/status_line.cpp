#include "tv/status_line.h"

#include "tv/colors.h"
#include "tv/group.h"

std::vector<TStatusItem> StandardStatusKeys() {
    return {
        {"", kbAlt('X'), cmQuit},   {"", kbF(10), cmMenu},  {"", kbAltF(3), cmClose},
        {"", kbF(5), cmZoom},       {"", kbCtrlF(5), cmResize}, {"", kbF(6), cmNext},
        {"", kbShiftF(6), cmPrev},
    };
}

namespace {
TRect BottomRow(TRect bounds) {
    bounds.A.Y = bounds.B.Y - 1;
    return bounds;
}

// Calls `visit(index, x, width)` for each visible item that fits, from the left; each
// takes its text with a blank on either side.
template <typename Visit>
void Layout(const std::vector<TStatusItem>& items, int lineWidth, Visit visit) {
    int x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Text.empty()) continue;
        int width = CStrLen(items[i].Text) + 2;
        if (x + width > lineWidth) break;
        visit(static_cast<int>(i), x, width);
        x += width;
    }
}
}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs)
    : TView(BottomRow(bounds)), Defs(std::move(defs)) {
    Options |= ofPreProcess;
    EventMask |= evBroadcast;
    GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

const std::vector<TStatusItem>* TStatusLine::CurrentItems() const {
    for (const TStatusDef& def : Defs) {
        if (def.Min <= HelpContext && HelpContext <= def.Max) return &def.Items;
    }
    return nullptr;
}

void TStatusLine::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', colors::kMenuNormal, Size.X);
    if (const auto* items = CurrentItems()) {
        Layout(*items, Size.X, [&](int index, int x, int width) {
            const TStatusItem& item = (*items)[size_t(index)];
            bool pressed = index == Pressed;
            uint8_t normal = pressed ? colors::kMenuSelected : colors::kMenuNormal;
            uint8_t hot = pressed ? colors::kMenuSelectedHot : colors::kMenuHot;
            if (!CommandEnabled(item.Command)) {
                normal = hot = pressed ? colors::kMenuSelectedDisabled : colors::kMenuDisabled;
            }
            row.MoveChar(x, U' ', normal, width);
            row.MoveCStr(x + 1, item.Text, normal, hot);
        });
    }
    WriteLine(0, 0, Size.X, 1, row);
}

int TStatusLine::ItemAt(TPoint global) const {
    const auto* items = CurrentItems();
    if (!items || !MouseInView(global)) return -1;
    int at = MakeLocal(global).X;
    int found = -1;
    Layout(*items, Size.X, [&](int index, int x, int width) {
        if (at >= x && at < x + width) found = index;
    });
    return found;
}

void TStatusLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
        case evMouseDown: {
            // The item under the mouse shows pressed while the button is held; releasing
            // on it sends its command.
            auto track = [&] {
                int item = ItemAt(event.Mouse.Where);
                if (item != Pressed) {
                    Pressed = item;
                    DrawView();
                }
            };
            track();
            while (MouseEvent(event, evMouseMove | evMouseAuto)) track();
            track();
            int chosen = Pressed;
            Pressed = -1;
            DrawView();
            const auto* items = CurrentItems();
            if (chosen >= 0 && items && size_t(chosen) < items->size()) {
                uint16_t command = (*items)[size_t(chosen)].Command;
                if (CommandEnabled(command)) PutEvent(TEvent::Command(command));
            }
            ClearEvent(event);
            break;
        }
        case evKeyDown:
            // Turned into the command in place, so that the focused view and the program
            // get the command in this same round.
            if (const auto* items = CurrentItems()) {
                for (const TStatusItem& item : *items) {
                    if (item.KeyCode != kbNoKey && item.KeyCode == event.Key.Code &&
                        CommandEnabled(item.Command)) {
                        event.What = evCommand;
                        event.Message = {item.Command, nullptr};
                        break;
                    }
                }
            }
            break;
        case evBroadcast:
            if (event.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
    }
}

void TStatusLine::Update() {
    // The help context is the innermost one set along the focus chain.
    const TView* top = this;
    while (top->Owner) top = top->Owner;
    uint16_t context = 0;
    for (const TView* view = top; view;) {
        if (view->HelpCtx != 0) context = view->HelpCtx;
        const auto* group = dynamic_cast<const TGroup*>(view);
        view = group ? group->Current : nullptr;
    }
    if (context == HelpContext) return;
    HelpContext = context;
    Pressed = -1;
    DrawView();
}
