// The keys of a terminal as the framework's key codes: what curses decoded, plain
// characters, and the sequences that curses did not know.
#pragma once

#include <string_view>

#include "tv/keys.h"

// A curses key code: KEY_F(13) is Shift+F1, and keys with modifiers go by their terminfo
// names (kLFT5 is Ctrl+Left). kbNoKey when the framework has no code for it.
TKeyCode CursesKey(int code);

// A character typed: Enter, Tab and Backspace in their several forms, Ctrl+letter, or the
// character itself.
TKeyCode CharKey(int c);

// The key of a CSI or SS3 sequence that curses did not know: `params` is what stands
// between the introducer and the final byte ("17;2" of ESC [ 17 ; 2 ~). kbNoKey when the
// sequence names no key the framework has.
TKeyCode DecodeCsiKey(std::string_view params, char final);
