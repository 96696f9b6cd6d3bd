// The status line on the bottom row: visible keys with their labels, and hidden keys.
#pragma once

#include <string>
#include <vector>

#include "tv/view.h"

struct TStatusItem {
    std::string Text;           // "~Alt-X~ Exit"; empty for a hidden key
    TKeyCode KeyCode = kbNoKey;
    uint16_t Command = 0;
};

// The items shown while the focused view's help context lies within Min..Max.
struct TStatusDef {
    uint16_t Min = 0;
    uint16_t Max = 0xFFFF;
    std::vector<TStatusItem> Items;
};

// The hidden keys every program has: Alt+X quit, F10 menu, Alt+F3 close, F5 zoom,
// Ctrl+F5 resize, F6 next window, Shift+F6 previous window.
std::vector<TStatusItem> StandardStatusKeys();

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    // Chooses the items for the help context of the focused view and redraws on a change.
    void Update();

    std::vector<TStatusDef> Defs;

private:
    const std::vector<TStatusItem>* CurrentItems() const;
    int ItemAt(TPoint global) const;  // index of the visible item under the mouse, or -1

    uint16_t HelpContext = 0;
    int Pressed = -1;  // the item held down with the mouse
};
