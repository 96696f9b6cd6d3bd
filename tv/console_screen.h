// The Windows console as the framework's screen. TConsoleScreen is the logic, the same on
// every system and tested with a console made up in memory: only the rows that changed go
// out, the cursor follows, input records become events (keys, the mouse through the shared
// TMouseTracker, size changes) and the size is polled where no event tells it. The console
// itself is a TConsoleDevice (tv/console_device.h); the real one (console_screen_windows.cpp)
// writes with WriteConsoleOutputW, reads with ReadConsoleInputW, draws on a screen buffer of
// its own and gives the console back as it was however the program ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "tv/console_device.h"
#include "tv/mouse_tracker.h"
#include "tv/screen.h"

class TConsoleScreen : public TScreen {
public:
    using TClock = std::chrono::steady_clock;
    // How often the size is looked at while waiting: a console window may change its size
    // without any record telling it.
    static constexpr int kSizePollMs = 250;

    explicit TConsoleScreen(std::unique_ptr<TConsoleDevice> device);

    void Flush() override;
    bool ReadEvent(TEvent& event, int timeoutMs) override;
    void SetCursor(TPoint where, bool visible) override;
    void Suspend() override;
    void Resume() override;

    // The events of one record, as they come at `now`, put in the queue ReadEvent takes
    // them from (a key repeated, a press and a release at once, none for a key's release).
    void Translate(const TConsoleInput& input, TClock::time_point now);
    // Whether the window's size differs from the screen's; if so the screen takes it and
    // the broadcast cmScreenChanged is queued.
    bool CheckSize();

    TConsoleDevice& Device() { return *Console; }

private:
    void TranslateKey(const TConsoleInput& input);
    void TranslateMouse(const TConsoleInput& input, TClock::time_point now);

    std::unique_ptr<TConsoleDevice> Console;
    std::deque<TEvent> Ready;
    std::vector<TConsoleInput> Records;
    std::vector<TConsoleCell> Shown;  // what the console shows, row after row
    TPoint ShownSize;
    TPoint CursorAt;
    bool CursorVisible = false;
    bool Suspended = false;
    TMouseTracker Mouse;
    uint32_t ButtonsDown = 0;  // as the last mouse record told them
    char16_t HighSurrogate = 0;  // the first half of a character typed in two records
};

// The key code of a key record that is down; kbNoKey for a key of no code (Shift alone, a
// dead key) and for the halves of a character beyond U+FFFF, which the screen puts together.
TKeyCode ConsoleKey(const TConsoleInput& input);

// What a cell of the console can show of a character: one UTF-16 unit of one column. The
// controls show as their PC glyphs; what takes two units or two columns (or none) shows '?'.
char16_t ConsoleChar(char32_t c);
