// The menu view that the bar and the boxes derive from: their items and their modal loop.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tv/menu_item.h"
#include "tv/view.h"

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
