#include "tv/menus.h"

#include <algorithm>

#include "text/case_fold.h"
#include "tv/colors.h"
#include "tv/group.h"

TMenuItem TMenuItem::Item(std::string name, uint16_t command, TKeyCode key, std::string param,
                          uint16_t helpCtx) {
    TMenuItem item;
    item.Name = std::move(name);
    item.Command = command;
    item.KeyCode = key;
    item.Param = std::move(param);
    item.HelpCtx = helpCtx;
    return item;
}

TMenuItem TMenuItem::Sub(std::string name, std::vector<TMenuItem> items, uint16_t helpCtx) {
    TMenuItem item;
    item.Name = std::move(name);
    item.SubMenu = std::move(items);
    item.HelpCtx = helpCtx;
    return item;
}

TMenuItem TMenuItem::Separator() { return TMenuItem(); }

bool TMenuItem::Disabled() const { return Command != 0 && !TView::CommandEnabled(Command); }

std::vector<TMenuItem> StandardFileItems() {
    return {
        TMenuItem::Item("~N~ew", cmNew),
        TMenuItem::Item("~O~pen...", cmOpen, kbF(3), "F3"),
        TMenuItem::Item("~S~ave", cmSave, kbF(2), "F2"),
        TMenuItem::Item("S~a~ve as...", cmSaveAs),
        TMenuItem::Item("Save a~l~l", cmSaveAll),
        TMenuItem::Separator(),
        TMenuItem::Item("~C~hange dir...", cmChDir),
        TMenuItem::Item("~D~OS shell", cmDosShell),
        TMenuItem::Item("E~x~it", cmQuit, kbAlt('X'), "Alt+X"),
    };
}

std::vector<TMenuItem> StandardWindowItems() {
    return {
        TMenuItem::Item("~T~ile", cmTile),
        TMenuItem::Item("C~a~scade", cmCascade),
        TMenuItem::Item("Cl~o~se all", cmCloseAll),
        TMenuItem::Separator(),
        TMenuItem::Item("~S~ize/Move", cmResize, kbCtrlF(5), "Ctrl+F5"),
        TMenuItem::Item("~Z~oom", cmZoom, kbF(5), "F5"),
        TMenuItem::Item("~N~ext", cmNext, kbF(6), "F6"),
        TMenuItem::Item("~P~revious", cmPrev, kbShiftF(6), "Shift+F6"),
        TMenuItem::Item("~C~lose", cmClose, kbAltF(3), "Alt+F3"),
    };
}

namespace {

struct ItemColors {
    uint8_t Normal;
    uint8_t Hot;
};

ItemColors ColorsOf(const TMenuItem& item, bool selected) {
    if (item.Disabled()) {
        uint8_t dim = selected ? colors::kMenuSelectedDisabled : colors::kMenuDisabled;
        return {dim, dim};
    }
    if (selected) return {colors::kMenuSelected, colors::kMenuSelectedHot};
    return {colors::kMenuNormal, colors::kMenuHot};
}

bool Printable(TKeyCode key) { return key >= 0x20 && key < kbSpecial && key != 0x7F; }

bool Held(const TEvent& event) {
    return (event.What & (evMouseDown | evMouseUp)) ||
           ((event.What & (evMouseMove | evMouseAuto)) && event.Mouse.Buttons != 0);
}

}  // namespace

// ---- TMenuView ----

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

// ---- TMenuBar ----

namespace {
TRect TopRow(TRect bounds) {
    bounds.B.Y = bounds.A.Y + 1;
    return bounds;
}
}  // namespace

TMenuBar::TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus)
    : TMenuView(TopRow(bounds), nullptr, nullptr), Menus(std::move(menus)) {
    Items = &Menus;
    Options |= ofPreProcess;
    GrowMode = gfGrowHiX;
}

TRect TMenuBar::ItemRect(int index) const {
    // Each title has a blank on either side; the first starts one column in.
    int x = 1;
    for (int i = 0; i < index && i < static_cast<int>(Menus.size()); ++i) {
        x += CStrLen(Menus[size_t(i)].Name) + 2;
    }
    int width = index >= 0 && index < static_cast<int>(Menus.size())
                    ? CStrLen(Menus[size_t(index)].Name) + 2
                    : 0;
    return TRect(x, 0, x + width, 1);
}

int TMenuBar::ItemAt(TPoint global) const {
    TPoint p = MakeLocal(global);
    for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
        TRect r = ItemRect(i);
        if (!Menus[size_t(i)].IsSeparator() && r.Contains(p) && r.B.X <= Size.X) return i;
    }
    return -1;
}

void TMenuBar::Draw() {
    TDrawBuffer row(Size.X);
    row.MoveChar(0, U' ', colors::kMenuNormal, Size.X);
    for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
        const TMenuItem& item = Menus[size_t(i)];
        TRect r = ItemRect(i);
        if (item.IsSeparator() || r.B.X > Size.X) continue;
        ItemColors c = ColorsOf(item, i == Selected);
        row.MoveChar(r.A.X, U' ', c.Normal, r.Width());
        row.MoveCStr(r.A.X + 1, item.Name, c.Normal, c.Hot);
    }
    WriteLine(0, 0, Size.X, 1, row);
}

// ---- TMenuBox ----

namespace {

TRect BoxBounds(TPoint where, const TRect& limits, const std::vector<TMenuItem>& items) {
    // The frame and a blank on each side, the name, and the key label or the arrow of a
    // submenu two columns after it.
    int width = 10;
    for (const TMenuItem& item : items) {
        if (item.IsSeparator()) continue;
        int w = CStrLen(item.Name) + 4;
        if (item.IsSubMenu()) {
            w += 3;
        } else if (!item.Param.empty()) {
            w += CStrLen(item.Param) + 2;
        }
        width = std::max(width, w);
    }
    int height = static_cast<int>(items.size()) + 2;
    TRect r(where, where + TPoint{width, height});
    if (r.B.X > limits.B.X) r.Move(limits.B.X - r.B.X, 0);
    if (r.A.X < limits.A.X) r.Move(limits.A.X - r.A.X, 0);
    if (r.B.Y > limits.B.Y) r.Move(0, limits.B.Y - r.B.Y);
    if (r.A.Y < limits.A.Y) r.Move(0, limits.A.Y - r.A.Y);
    return r;
}

}  // namespace

TMenuBox::TMenuBox(TPoint where, const TRect& limits, std::vector<TMenuItem>* items,
                   TMenuView* parent)
    : TMenuView(BoxBounds(where, limits, *items), items, parent) {
    State |= sfShadow;
}

TRect TMenuBox::ItemRect(int index) const { return TRect(1, index + 1, Size.X - 1, index + 2); }

int TMenuBox::ItemAt(TPoint global) const {
    TPoint p = MakeLocal(global);
    int index = p.Y - 1;
    if (p.X < 1 || p.X >= Size.X - 1 || index < 0 || index >= static_cast<int>(Items->size())) {
        return -1;
    }
    return (*Items)[size_t(index)].IsSeparator() ? -1 : index;
}

void TMenuBox::Draw() {
    const uint8_t frame = colors::kMenuNormal;
    auto line = [&](int y, char32_t left, char32_t fill, char32_t right) {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, fill, frame, Size.X);
        row.PutChar(0, left);
        row.PutChar(Size.X - 1, right);
        WriteLine(0, y, Size.X, 1, row);
    };
    line(0, U'┌', U'─', U'┐');
    for (int i = 0; i < static_cast<int>(Items->size()); ++i) {
        const TMenuItem& item = (*Items)[size_t(i)];
        if (item.IsSeparator()) {
            line(i + 1, U'├', U'─', U'┤');
            continue;
        }
        TDrawBuffer row(Size.X);
        ItemColors c = ColorsOf(item, i == Selected);
        row.MoveChar(0, U'│', frame, 1);
        row.MoveChar(1, U' ', c.Normal, Size.X - 2);
        row.MoveChar(Size.X - 1, U'│', frame, 1);
        row.MoveCStr(2, item.Name, c.Normal, c.Hot);
        if (item.IsSubMenu()) {
            row.PutChar(Size.X - 3, U'►');
        } else if (!item.Param.empty()) {
            row.MoveStr(Size.X - 2 - CStrLen(item.Param), item.Param, c.Normal);
        }
        WriteLine(0, i + 1, Size.X, 1, row);
    }
    line(Size.Y - 1, U'└', U'─', U'┘');
}
