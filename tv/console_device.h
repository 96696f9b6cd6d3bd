// The console that the console screen draws on and reads from: its cells, its input
// records, and what it is asked to do. The real one is in console_screen_windows.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tv/geometry.h"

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
