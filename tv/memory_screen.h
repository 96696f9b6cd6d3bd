// A screen in memory for tests: a size, scripted events, and what was drawn.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "tv/commands.h"
#include "tv/screen.h"

// Thrown out of the event loop when the script has run out and nobody adds to it.
struct TScriptEnd : std::runtime_error {
    TScriptEnd() : std::runtime_error("the scripted events have run out") {}
};

class TMemoryScreen : public TScreen {
public:
    explicit TMemoryScreen(TPoint size = {80, 25}) { Resize(size); }

    void Flush() override { ++Flushes; }
    bool ReadEvent(TEvent& event, int timeoutMs) override;
    // Takes every resize of the script, wherever it stands (a terminal's size does not wait
    // for its unread keys), and leaves the other events.
    bool PollResize() override;
    void SetCursor(TPoint where, bool visible) override {
        CursorAt = where;
        CursorVisible = visible;
    }

    void Push(const TEvent& event) { Script.push_back(event); }
    void PushKey(TKeyCode code) { Push(TEvent::KeyDown(code)); }
    void PushKeys(std::initializer_list<TKeyCode> codes);
    void PushText(std::string_view utf8);  // one key per character
    void PushClick(TPoint where, bool isDouble = false);
    // Changes the size; the program hears of it as from a real terminal.
    void ResizeTo(TPoint size);

    // The characters of row y as UTF-8, and the attribute of a cell.
    std::string Row(int y) const;
    std::string Text(int x, int y, int width) const;
    uint8_t Attr(int x, int y) const { return At(x, y).Attr; }
    // True when `text` stands somewhere on the screen.
    bool Shows(std::string_view text) const;

    // Called when the script is empty: it may push more events and return true;
    // otherwise TScriptEnd is thrown.
    std::function<bool()> OnEmpty;
    int Flushes = 0;
    TPoint CursorAt;
    bool CursorVisible = false;

private:
    void TakeSize(TEvent& event);  // the size that a resize of the script carries

    std::deque<TEvent> Script;
};
