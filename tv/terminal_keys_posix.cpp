#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1

#include "tv/terminal_keys_posix.h"

#include <algorithm>
#include <cstring>

#include <curses.h>

namespace {

TKeyCode FunctionKey(int n, int bits) {
    switch (bits) {
        case 0: return kbF(n);
        case 1: return kbShiftF(n);
        case 2: return kbAltF(n);
        case 4: return kbCtrlF(n);
        default: return kbNoKey;
    }
}

// Modifier bits as the terminals code them: 1 Shift, 2 Alt, 4 Ctrl.
TKeyCode ModifiedKey(TKeyCode key, int bits) {
    if (bits == 0) return key;
    struct Variant {
        TKeyCode Key, Shift, Ctrl;
    };
    static constexpr Variant variants[] = {
        {kbUp, kbShiftUp, kbNoKey},          {kbDown, kbShiftDown, kbNoKey},
        {kbLeft, kbShiftLeft, kbCtrlLeft},   {kbRight, kbShiftRight, kbCtrlRight},
        {kbHome, kbShiftHome, kbCtrlHome},   {kbEnd, kbShiftEnd, kbCtrlEnd},
        {kbPgUp, kbNoKey, kbCtrlPgUp},       {kbPgDn, kbNoKey, kbCtrlPgDn},
    };
    for (const Variant& v : variants) {
        if (v.Key != key) continue;
        if (bits == 1) return v.Shift;
        if (bits == 4) return v.Ctrl;
    }
    return kbNoKey;
}

}  // namespace

TKeyCode CursesKey(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        int n = code - KEY_F(0);
        int group = (n - 1) / 12;  // plain, Shift, Ctrl, Ctrl+Shift, Alt
        static constexpr int bits[] = {0, 1, 4, 5, 2};
        return FunctionKey((n - 1) % 12 + 1, bits[group]);
    }
    switch (code) {
        case KEY_UP: return kbUp;
        case KEY_DOWN: return kbDown;
        case KEY_LEFT: return kbLeft;
        case KEY_RIGHT: return kbRight;
        case KEY_HOME: return kbHome;
        case KEY_END: return kbEnd;
        case KEY_PPAGE: return kbPgUp;
        case KEY_NPAGE: return kbPgDn;
        case KEY_IC: return kbIns;
        case KEY_DC: return kbDel;
        case KEY_BTAB: return kbShiftTab;
        case KEY_BACKSPACE: return kbBack;
        case KEY_ENTER: return kbEnter;
        case KEY_SR: return kbShiftUp;
        case KEY_SF: return kbShiftDown;
        case KEY_SLEFT: return kbShiftLeft;
        case KEY_SRIGHT: return kbShiftRight;
        case KEY_SHOME: return kbShiftHome;
        case KEY_SEND: return kbShiftEnd;
        default: break;
    }
    // Keys with modifiers have no fixed codes; curses names them after their terminfo
    // entries: kLFT5 is Ctrl+Left, kUP is Shift+Up.
    const char* name = keyname(code);
    if (!name) return kbNoKey;
    if (std::strncmp(name, "kcbt", 4) == 0) return kbShiftTab;  // kcbt2 of the Linux console
    struct Named {
        const char* Name;
        TKeyCode Base;
    };
    static constexpr Named bases[] = {{"kUP", kbUp},    {"kDN", kbDown},  {"kLFT", kbLeft},
                                      {"kRIT", kbRight}, {"kHOM", kbHome}, {"kEND", kbEnd},
                                      {"kPRV", kbPgUp},  {"kNXT", kbPgDn}};
    for (const Named& b : bases) {
        size_t length = std::strlen(b.Name);
        if (std::strncmp(name, b.Name, length) != 0) continue;
        const char* rest = name + length;
        if (*rest == 0) return ModifiedKey(b.Base, 1);  // kUP, kDN: Shift
        if (rest[0] >= '2' && rest[0] <= '8' && rest[1] == 0)
            return ModifiedKey(b.Base, rest[0] - '1');
        return kbNoKey;
    }
    return kbNoKey;
}

TKeyCode CharKey(int c) {
    switch (c) {
        case '\r':
        case '\n': return kbEnter;
        case '\t': return kbTab;
        case 8:
        case 127: return kbBack;
        case 0: return kbNoKey;
        default: break;
    }
    if (c < 0x20) return TKeyCode(c);  // Ctrl+letter
    if (c >= 0x80 && c < 0xA0) return kbNoKey;
    return TKeyCode(c);
}

TKeyCode DecodeCsiKey(std::string_view params, char final) {
    int numbers[2] = {1, 1};
    size_t count = 0;
    for (size_t at = 0; at <= params.size() && count < 2;) {
        size_t end = params.find(';', at);
        if (end == std::string_view::npos) end = params.size();
        std::string_view field = params.substr(at, end - at);
        int value = 0;
        for (char c : field) {
            if (c < '0' || c > '9' || value > 1000) return kbNoKey;
            value = value * 10 + (c - '0');
        }
        if (!field.empty()) numbers[count] = value;
        ++count;
        at = end + 1;
    }
    int bits = std::max(numbers[1], 1) - 1;
    TKeyCode key = kbNoKey;
    switch (final) {
        case 'A': key = kbUp; break;
        case 'B': key = kbDown; break;
        case 'C': key = kbRight; break;
        case 'D': key = kbLeft; break;
        case 'H': key = kbHome; break;
        case 'F': key = kbEnd; break;
        case 'P': case 'Q': case 'R': case 'S': return FunctionKey(final - 'P' + 1, bits);
        case 'Z': return bits == 0 ? kbShiftTab : kbNoKey;
        case '~':
            switch (numbers[0]) {
                case 1: case 7: key = kbHome; break;
                case 2: key = kbIns; break;
                case 3: key = kbDel; break;
                case 4: case 8: key = kbEnd; break;
                case 5: key = kbPgUp; break;
                case 6: key = kbPgDn; break;
                case 11: case 12: case 13: case 14: case 15:
                    return FunctionKey(numbers[0] - 10, bits);
                case 17: case 18: case 19: case 20: case 21:
                    return FunctionKey(numbers[0] - 11, bits);
                case 23: case 24: return FunctionKey(numbers[0] - 12, bits);
                default: return kbNoKey;
            }
            if (bits != 0 && (key == kbIns || key == kbDel)) return kbNoKey;
            break;
        default: return kbNoKey;
    }
    return ModifiedKey(key, bits);
}

