// The menu bar on the top row and its drop-down menu boxes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tv/view.h"

struct TMenuItem {
    std::string Name;       // "~O~pen..."; empty for a separator line
    uint16_t Command = 0;   // 0 for a submenu
    TKeyCode KeyCode = kbNoKey;  // the shortcut that chooses it from anywhere
    std::string Param;      // the key label shown on the right, "F3"
    uint16_t HelpCtx = 0;
    std::vector<TMenuItem> SubMenu;  // the items of a submenu

    static TMenuItem Item(std::string name, uint16_t command, TKeyCode key = kbNoKey,
                          std::string param = {}, uint16_t helpCtx = 0);
    static TMenuItem Sub(std::string name, std::vector<TMenuItem> items, uint16_t helpCtx = 0);
    static TMenuItem Separator();
    bool IsSeparator() const { return Name.empty(); }
    bool IsSubMenu() const { return Command == 0 && !IsSeparator(); }
    // A command item is disabled when its command is.
    bool Disabled() const;
};

// New, Open..., Save, Save as..., Save all, a separator, Change dir..., DOS shell, Exit.
std::vector<TMenuItem> StandardFileItems();
// Tile, Cascade, Close all, a separator, Size/Move, Zoom, Next, Previous, Close.
std::vector<TMenuItem> StandardWindowItems();

// What the bar and the boxes share: the items, the highlighted one, and the keyboard and
// mouse handling of a menu.
class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, std::vector<TMenuItem>* items, TMenuView* parent);

    // The modal loop of the menu: returns the chosen command, or 0 when the menu was left.
    uint16_t Execute() override;
    // Opens the menu on a click, its Alt+letter, F10 (bar) or cmMenu (bar); turns the
    // enabled shortcut keys of the items into their commands.
    void HandleEvent(TEvent& event) override;

    // The item at a point of the view (global), or -1 (separators and the frame included).
    virtual int ItemAt(TPoint global) const = 0;
    virtual TRect ItemRect(int index) const = 0;  // local
    virtual bool IsBar() const { return false; }

    std::vector<TMenuItem>* Items;
    TMenuView* ParentMenu;
    int Selected = -1;

protected:
    // Opens the submenu of the selected item below or beside it; returns its result.
    uint16_t OpenSubMenu();
    const TMenuItem* FindShortcut(TKeyCode key) const;  // in this menu and its submenus
    int FindHotKey(char32_t key) const;
    void SetSelected(int index);

    // An event a box hands back to its parent menu, or the one that opened the menu.
    std::optional<TEvent> Carried;
    // A command that arrived while the menu was open: it goes out after the menu closes.
    std::optional<TEvent> Deferred;
    bool AutoOpen = false;  // the bar shows the box of its highlighted title

private:
    void Run(TEvent& event, bool carry);
    // Each returns the end of the loop with its result, or nothing to go on.
    std::optional<uint16_t> BarEvent(const TEvent& event);
    std::optional<uint16_t> BoxEvent(const TEvent& event, bool fromChild);
    std::optional<uint16_t> Choose();
    uint16_t PassUp(const TEvent& event);
    int Step(int from, int direction) const;
    int FirstEnabled() const;
    TMenuView* TopMenu();
    TGroup* TopGroup() const;
};

// The bar takes the top row of `bounds`.
class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, std::vector<TMenuItem> menus);
    void Draw() override;
    int ItemAt(TPoint global) const override;
    TRect ItemRect(int index) const override;
    bool IsBar() const override { return true; }

    std::vector<TMenuItem> Menus;
};

class TMenuBox : public TMenuView {
public:
    // Placed with its top left corner at `where` (owner coordinates), kept inside `limits`.
    TMenuBox(TPoint where, const TRect& limits, std::vector<TMenuItem>* items, TMenuView* parent);
    void Draw() override;
    int ItemAt(TPoint global) const override;
    TRect ItemRect(int index) const override;
};
