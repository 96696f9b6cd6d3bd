#include "tv/menu_item.h"

#include "tv/colors.h"
#include "tv/commands.h"
#include "tv/view.h"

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

TMenuItemColors MenuItemColors(const TMenuItem& item, bool selected) {
    if (item.Disabled()) {
        uint8_t dim = selected ? colors::kMenuSelectedDisabled : colors::kMenuDisabled;
        return {dim, dim};
    }
    if (selected) return {colors::kMenuSelected, colors::kMenuSelectedHot};
    return {colors::kMenuNormal, colors::kMenuHot};
}
