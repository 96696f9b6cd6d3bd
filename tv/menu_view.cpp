#include "tv/menu_view.h"

#include <algorithm>

#include "text/case_fold.h"
#include "tv/group.h"
#include "tv/menu_box.h"

namespace {

bool Printable(TKeyCode key) { return key >= 0x20 && key < kbSpecial && key != 0x7F; }

bool Held(const TEvent& event) {
    return (event.What & (evMouseDown | evMouseUp)) ||
           ((event.What & (evMouseMove | evMouseAuto)) && event.Mouse.Buttons != 0);
}

}  // namespace

TMenuView::TMenuView(const TRect& bounds, std::vector<TMenuItem>* items, TMenuView* parent)
    : TView(bounds), Items(items), ParentMenu(parent) {
    EventMask |= evBroadcast;
}

void TMenuView::SetSelected(int index) {
    if (index == Selected) return;
    Selected = index;
    HelpCtx = index >= 0 ? (*Items)[size_t(index)].HelpCtx : 0;
    DrawView();
}

int TMenuView::Step(int from, int direction) const {
    int count = Items ? static_cast<int>(Items->size()) : 0;
    if (count == 0) return -1;
    if (from < 0) from = direction > 0 ? -1 : count;
    for (int i = 1; i <= count; ++i) {
        int at = ((from + direction * i) % count + count) % count;
        if (!(*Items)[size_t(at)].IsSeparator()) return at;
    }
    return -1;
}

int TMenuView::FirstEnabled() const {
    for (size_t i = 0; Items && i < Items->size(); ++i) {
        const TMenuItem& item = (*Items)[i];
        if (!item.IsSeparator() && !item.Disabled()) return static_cast<int>(i);
    }
    return Step(-1, 1);
}

int TMenuView::FindHotKey(char32_t key) const {
    key = UpperAscii(key);
    for (size_t i = 0; key != 0 && Items && i < Items->size(); ++i) {
        const TMenuItem& item = (*Items)[i];
        if (!item.IsSeparator() && HotKeyOf(item.Name) == key) return static_cast<int>(i);
    }
    return -1;
}

namespace {
const TMenuItem* FindShortcutIn(const std::vector<TMenuItem>& items, TKeyCode key) {
    for (const TMenuItem& item : items) {
        if (item.IsSubMenu()) {
            if (const TMenuItem* found = FindShortcutIn(item.SubMenu, key)) return found;
        } else if (item.Command != 0 && item.KeyCode == key) {
            return &item;
        }
    }
    return nullptr;
}
}  // namespace

const TMenuItem* TMenuView::FindShortcut(TKeyCode key) const {
    return key == kbNoKey || !Items ? nullptr : FindShortcutIn(*Items, key);
}

TMenuView* TMenuView::TopMenu() {
    TMenuView* menu = this;
    while (menu->ParentMenu) menu = menu->ParentMenu;
    return menu;
}

TGroup* TMenuView::TopGroup() const {
    TGroup* group = Owner;
    while (group && group->Owner) group = group->Owner;
    return group;
}

uint16_t TMenuView::OpenSubMenu() {
    TGroup* top = TopGroup();
    if (!top || Selected < 0) return 0;
    TMenuItem& item = (*Items)[size_t(Selected)];
    TRect r = ItemRect(Selected);
    // Below a title of the bar; beside a box, level with the item.
    TPoint corner = IsBar() ? TPoint{r.A.X, r.B.Y} : TPoint{r.B.X + 1, r.A.Y};
    TPoint where = top->MakeLocal(MakeGlobal(corner));
    // On the heap and inserted into the top group while it runs, so that the top group owns
    // it if the loop is left by an exception.
    auto* box = new TMenuBox(where, top->GetExtent(), &item.SubMenu, this);
    uint16_t command = top->ExecView(box);
    delete box;
    return command;
}

uint16_t TMenuView::PassUp(const TEvent& event) {
    if (ParentMenu) {
        ParentMenu->Carried = event;
    } else if (event.What == evCommand && event.Message.Command != cmMenu) {
        Deferred = event;
    }
    return 0;
}

std::optional<uint16_t> TMenuView::Choose() {
    if (Selected < 0) return std::nullopt;
    const TMenuItem& item = (*Items)[size_t(Selected)];
    if (item.Disabled()) return std::nullopt;
    if (!item.IsSubMenu()) return item.Command;
    if (IsBar()) {
        AutoOpen = true;
        return std::nullopt;
    }
    if (uint16_t command = OpenSubMenu()) return command;
    return std::nullopt;  // an event the submenu handed back is picked up by the loop
}

uint16_t TMenuView::Execute() {
    const bool bar = IsBar();
    if (!Carried) {
        SetSelected(FirstEnabled());
        AutoOpen = bar;
    }
    // A box redraws its owner, so that its shadow falls on what lies beneath.
    if (!bar && Owner) {
        Owner->DrawView();
    } else {
        DrawView();
    }
    for (;;) {
        if (bar && AutoOpen && Selected >= 0 && (*Items)[size_t(Selected)].IsSubMenu()) {
            if (uint16_t command = OpenSubMenu()) return command;
            if (!Carried) AutoOpen = false;  // its box was closed with Esc
        }
        bool fromChild = Carried.has_value();
        TEvent event;
        if (Carried) {
            event = *Carried;
            Carried.reset();
        } else {
            GetEvent(event);
        }
        std::optional<uint16_t> end = bar ? BarEvent(event) : BoxEvent(event, fromChild);
        if (end) return *end;
    }
}

std::optional<uint16_t> TMenuView::BarEvent(const TEvent& event) {
    if (event.What == evCommand) return PassUp(event);
    if (event.What == evKeyDown) {
        TKeyCode key = event.Key.Code;
        switch (key) {
            case kbLeft: SetSelected(Step(Selected, -1)); return std::nullopt;
            case kbRight: SetSelected(Step(Selected, 1)); return std::nullopt;
            case kbDown:
                if (Selected >= 0 && (*Items)[size_t(Selected)].IsSubMenu()) AutoOpen = true;
                return std::nullopt;
            case kbEnter: return Choose();
            case kbEsc: return 0;
            default: break;
        }
        int item = -1;
        if (char alt = AltCharOf(key)) {
            item = FindHotKey(char32_t(alt));
        } else if (Printable(key)) {
            item = FindHotKey(key);
        }
        if (item >= 0) {
            SetSelected(item);
            return Choose();
        }
        const TMenuItem* shortcut = FindShortcut(key);
        if (shortcut && !shortcut->Disabled()) return shortcut->Command;
        return std::nullopt;
    }
    if (!(event.What & evMouse) || !Held(event)) return std::nullopt;
    bool click = event.What & (evMouseDown | evMouseUp);
    int item = MouseInView(event.Mouse.Where) ? ItemAt(event.Mouse.Where) : -1;
    if (item < 0) {
        // A click off the titles leaves the menu; dragging there changes nothing.
        return click ? std::optional<uint16_t>(0) : std::nullopt;
    }
    bool sub = (*Items)[size_t(item)].IsSubMenu();
    switch (event.What) {
        case evMouseDown:
            if (item == Selected && AutoOpen) return 0;  // a click on the open title closes it
            SetSelected(item);
            if (sub) AutoOpen = true;
            return std::nullopt;
        case evMouseUp:
            SetSelected(item);
            return Choose();
        default:
            if (item != Selected) {
                SetSelected(item);
                if (sub) AutoOpen = true;
            }
            return std::nullopt;
    }
}

std::optional<uint16_t> TMenuView::BoxEvent(const TEvent& event, bool fromChild) {
    if (event.What == evCommand) return PassUp(event);
    if (event.What == evKeyDown) {
        TKeyCode key = event.Key.Code;
        switch (key) {
            case kbUp: SetSelected(Step(Selected, -1)); return std::nullopt;
            case kbDown: SetSelected(Step(Selected, 1)); return std::nullopt;
            case kbHome: SetSelected(Step(-1, 1)); return std::nullopt;
            case kbEnd: SetSelected(Step(-1, -1)); return std::nullopt;
            case kbEnter: return Choose();
            case kbEsc: return 0;
            case kbLeft:
            case kbRight:
                if (!ParentMenu) return std::nullopt;
                if (!fromChild) {
                    if (key == kbRight && Selected >= 0 &&
                        (*Items)[size_t(Selected)].IsSubMenu()) {
                        return Choose();
                    }
                    // Left in a box beside another box closes just this one.
                    if (key == kbLeft && !ParentMenu->IsBar()) return 0;
                }
                return PassUp(event);  // the bar moves to the next title
            default: break;
        }
        TMenuView* top = TopMenu();
        if (char alt = AltCharOf(key); alt && top != this) {
            int item = top->FindHotKey(char32_t(alt));
            if (item >= 0) {
                if (top == ParentMenu && top->Selected == item) return std::nullopt;
                return PassUp(event);
            }
        } else if (Printable(key) || alt) {
            int item = FindHotKey(alt ? char32_t(alt) : key);
            if (item >= 0) {
                SetSelected(item);
                return Choose();
            }
        }
        const TMenuItem* shortcut = top->FindShortcut(key);
        if (shortcut && !shortcut->Disabled()) return shortcut->Command;
        return std::nullopt;
    }
    if (!(event.What & evMouse) || !Held(event)) return std::nullopt;
    TPoint where = event.Mouse.Where;
    if (MouseInView(where)) {
        int item = ItemAt(where);
        SetSelected(item);
        if (event.What == evMouseUp) return Choose();
        return std::nullopt;
    }
    if (ParentMenu && ParentMenu->MouseInView(where) &&
        ParentMenu->ItemAt(where) == ParentMenu->Selected) {
        // On the title or item this box hangs from: a press there goes to the parent,
        // which closes the box; releasing or dragging there keeps it open.
        return event.What == evMouseDown ? std::optional<uint16_t>(PassUp(event)) : std::nullopt;
    }
    bool inMenus = false;
    for (TMenuView* menu = ParentMenu; menu && !inMenus; menu = menu->ParentMenu) {
        inMenus = menu->MouseInView(where);
    }
    if (!inMenus && (event.What & (evMouseMove | evMouseAuto))) return std::nullopt;
    return PassUp(event);  // the parent takes it; a click outside all menus closes them
}

void TMenuView::Run(TEvent& event, bool carry) {
    Carried.reset();
    if (carry) Carried = event;
    Deferred.reset();
    AutoOpen = false;
    uint16_t command = Owner ? Owner->ExecView(this) : Execute();
    Carried.reset();
    AutoOpen = false;
    SetSelected(-1);
    ClearEvent(event);
    if (command != 0 && CommandEnabled(command)) {
        PutEvent(TEvent::Command(command));
    } else if (Deferred) {
        PutEvent(*Deferred);
    }
    Deferred.reset();
}

void TMenuView::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
        case evMouseDown:
            Run(event, true);
            break;
        case evKeyDown: {
            TKeyCode key = event.Key.Code;
            if (char alt = AltCharOf(key); alt && FindHotKey(char32_t(alt)) >= 0) {
                Run(event, true);
            } else if (IsBar() && key == kbF(10)) {
                Run(event, false);
            } else if (const TMenuItem* item = FindShortcut(key); item && !item->Disabled()) {
                uint16_t command = item->Command;
                ClearEvent(event);
                PutEvent(TEvent::Command(command));
            }
            break;
        }
        case evCommand:
            if (IsBar() && event.Message.Command == cmMenu) Run(event, false);
            break;
        case evBroadcast:
            if (event.Message.Command == cmCommandSetChanged) DrawView();
            break;
        default:
            break;
    }
}
