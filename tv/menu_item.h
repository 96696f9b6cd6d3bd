// A menu's item: a command, a submenu or a separator; the standard File and Window menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tv/keys.h"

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

// The colours of an item's text and of its ~hot~ letter, as the bar and the boxes draw it.
struct TMenuItemColors {
    uint8_t Normal;
    uint8_t Hot;
};
TMenuItemColors MenuItemColors(const TMenuItem& item, bool selected);
