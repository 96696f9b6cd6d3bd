// The Windows console as the framework's screen. TConsoleScreen is the logic, the same on
// every system and tested with a console made up in memory: only the rows that changed go
// out, the cursor follows, input records become events (keys, the mouse through the shared
// TMouseTracker, size changes) and the size is polled where no event tells it. The console
// itself is a TConsoleDevice; the real one (console_screen_windows.cpp) writes with
// WriteConsoleOutputW, reads with ReadConsoleInputW, draws on a screen buffer of its own
// and gives the console back as it was however the program ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "tv/mouse_tracker.h"
#include "tv/screen.h"

// A cell of the console: one UTF-16 unit and the attribute, which is the PC attribute.
struct TConsoleCell {
    char16_t Char = u' ';
    uint16_t Attr = 0x07;
    friend bool operator==(const TConsoleCell&, const TConsoleCell&) = default;
};

// One input record, in the fields of INPUT_RECORD and with the system's values.
struct TConsoleInput {
    enum TKind : uint8_t { Other, Key, Mouse, Size };
    TKind Kind = Other;
    // Key and Mouse
    uint32_t ControlKeys = 0;  // kRightAlt, kLeftAlt, kRightCtrl, kLeftCtrl, kShift, ...
    // Key
    bool KeyDown = false;
    uint16_t RepeatCount = 1;
    uint16_t VirtualKey = 0;
    char16_t Char = 0;
    // Mouse: the cell, the buttons down now (the wheel's turn in the high word), what happened
    TPoint Where;
    uint32_t Buttons = 0;
    uint32_t MouseFlags = 0;
    // Size: the screen buffer's new size
    TPoint NewSize;

    static constexpr uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004,
                              kLeftCtrl = 0x0008, kShift = 0x0010;
    static constexpr uint32_t kLeftButton = 0x0001, kRightButton = 0x0002,
                              kMiddleButton = 0x0004;
    static constexpr uint32_t kMoved = 0x0001, kDoubleClick = 0x0002, kWheeled = 0x0004,
                              kSidewaysWheeled = 0x0008;
};

// The console the screen draws on and reads from.
class TConsoleDevice {
public:
    virtual ~TConsoleDevice() = default;
    // The columns and rows of the visible window.
    virtual TPoint WindowSize() = 0;
    // Row y from column 0, as wide as the cells.
    virtual void WriteRow(int y, std::span<const TConsoleCell> cells) = 0;
    virtual void PlaceCursor(TPoint where, bool visible) = 0;
    // The records that come within `timeoutMs` (-1: until one comes), appended; false when
    // none came.
    virtual bool ReadInput(std::vector<TConsoleInput>& records, int timeoutMs) = 0;
    // Gives the console to another program (a shell) as it was, and takes it back.
    virtual void Suspend() {}
    virtual void Resume() {}
};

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
