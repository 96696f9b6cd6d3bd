// Key codes. A printable key or a control character has its character as its code;
// the other keys have codes above the last Unicode character.
#pragma once

#include <cstdint>

using TKeyCode = uint32_t;

inline constexpr TKeyCode kbNoKey = 0;
inline constexpr TKeyCode kbBack = 0x08;
inline constexpr TKeyCode kbTab = 0x09;
inline constexpr TKeyCode kbEnter = 0x0D;
inline constexpr TKeyCode kbEsc = 0x1B;
inline constexpr TKeyCode kbSpace = 0x20;
inline constexpr TKeyCode kbCtrlA = 0x01;  // Ctrl+letter: 0x01..0x1A

inline constexpr TKeyCode kbSpecial = 0x110000;
inline constexpr TKeyCode kbUp = kbSpecial + 1;
inline constexpr TKeyCode kbDown = kbSpecial + 2;
inline constexpr TKeyCode kbLeft = kbSpecial + 3;
inline constexpr TKeyCode kbRight = kbSpecial + 4;
inline constexpr TKeyCode kbHome = kbSpecial + 5;
inline constexpr TKeyCode kbEnd = kbSpecial + 6;
inline constexpr TKeyCode kbPgUp = kbSpecial + 7;
inline constexpr TKeyCode kbPgDn = kbSpecial + 8;
inline constexpr TKeyCode kbIns = kbSpecial + 9;
inline constexpr TKeyCode kbDel = kbSpecial + 10;
inline constexpr TKeyCode kbShiftTab = kbSpecial + 11;
inline constexpr TKeyCode kbShiftUp = kbSpecial + 12;
inline constexpr TKeyCode kbShiftDown = kbSpecial + 13;
inline constexpr TKeyCode kbShiftLeft = kbSpecial + 14;
inline constexpr TKeyCode kbShiftRight = kbSpecial + 15;
inline constexpr TKeyCode kbShiftHome = kbSpecial + 16;
inline constexpr TKeyCode kbShiftEnd = kbSpecial + 17;
inline constexpr TKeyCode kbCtrlLeft = kbSpecial + 18;
inline constexpr TKeyCode kbCtrlRight = kbSpecial + 19;
inline constexpr TKeyCode kbCtrlPgUp = kbSpecial + 20;
inline constexpr TKeyCode kbCtrlPgDn = kbSpecial + 21;
inline constexpr TKeyCode kbCtrlHome = kbSpecial + 22;
inline constexpr TKeyCode kbCtrlEnd = kbSpecial + 23;

// F1..F12 and their Shift, Ctrl and Alt forms: kbF(1), kbShiftF(6), kbCtrlF(5), kbAltF(3).
constexpr TKeyCode kbF(int n) { return kbSpecial + 0x100 + TKeyCode(n); }
constexpr TKeyCode kbShiftF(int n) { return kbSpecial + 0x200 + TKeyCode(n); }
constexpr TKeyCode kbCtrlF(int n) { return kbSpecial + 0x300 + TKeyCode(n); }
constexpr TKeyCode kbAltF(int n) { return kbSpecial + 0x400 + TKeyCode(n); }

// Alt with a letter or a digit: kbAlt('X'), kbAlt('3'). Letters are upper case.
constexpr TKeyCode kbAlt(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return kbSpecial + 0x500 + TKeyCode(static_cast<unsigned char>(c));
}
// The letter or digit of an Alt key, or 0.
constexpr char AltCharOf(TKeyCode code) {
    return code > kbSpecial + 0x500 && code < kbSpecial + 0x600
               ? static_cast<char>(code - kbSpecial - 0x500)
               : 0;
}
