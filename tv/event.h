// Events: keys, mouse and messages, routed through the views as in Turbo Vision.
#pragma once

#include <cstdint>

#include "tv/geometry.h"
#include "tv/keys.h"

enum : uint16_t {
    evNothing = 0x0000,
    evMouseDown = 0x0001,
    evMouseUp = 0x0002,
    evMouseMove = 0x0004,
    evMouseAuto = 0x0008,   // repeated while a button is held
    evMouseWheel = 0x0010,
    evKeyDown = 0x0020,
    evCommand = 0x0100,
    evBroadcast = 0x0200,

    evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel,
    evKeyboard = evKeyDown,
    evMessage = 0xFF00,
};

// Mouse buttons and wheel directions.
enum : uint8_t { mbLeftButton = 1, mbRightButton = 2, mbMiddleButton = 4 };
enum : int8_t { mwUp = -1, mwDown = 1 };

struct TMouseEvent {
    TPoint Where;          // global: screen coordinates
    uint8_t Buttons = 0;
    bool Double = false;   // the second press of a double click
    int8_t Wheel = 0;
};

struct TKeyEvent {
    TKeyCode Code = kbNoKey;
};

struct TMessageEvent {
    uint16_t Command = 0;
    void* InfoPtr = nullptr;
};

struct TEvent {
    uint16_t What = evNothing;
    TMouseEvent Mouse;
    TKeyEvent Key;
    TMessageEvent Message;

    static TEvent KeyDown(TKeyCode code) {
        TEvent e;
        e.What = evKeyDown;
        e.Key.Code = code;
        return e;
    }
    static TEvent Command(uint16_t command, void* info = nullptr) {
        TEvent e;
        e.What = evCommand;
        e.Message = {command, info};
        return e;
    }
    static TEvent MouseAt(uint16_t what, TPoint where, uint8_t buttons = mbLeftButton,
                        bool isDouble = false) {
        TEvent e;
        e.What = what;
        e.Mouse = {where, buttons, isDouble, 0};
        return e;
    }
};
