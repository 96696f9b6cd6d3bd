// The keys of a terminal: the fallback decoder of the sequences that curses did not know.
#include <gtest/gtest.h>

#include "tv/terminal_keys_posix.h"

namespace {

TEST(DecodeCsiKey, KeysWithModifiersAsTerminalsSendThem) {
    struct Case {
        const char* Params;
        char Final;
        TKeyCode Key;
    };
    const Case cases[] = {
        {"1;2", 'A', kbShiftUp},     {"1;2", 'B', kbShiftDown},   {"1;2", 'D', kbShiftLeft},
        {"1;5", 'D', kbCtrlLeft},    {"1;5", 'C', kbCtrlRight},   {"1;2", 'H', kbShiftHome},
        {"1;5", 'F', kbCtrlEnd},     {"", 'A', kbUp},             {"", 'H', kbHome},
        {"1;2", 'P', kbShiftF(1)},   {"1;3", 'R', kbAltF(3)},     {"1;5", 'S', kbCtrlF(4)},
        {"", 'Q', kbF(2)},           {"11", '~', kbF(1)},         {"15;5", '~', kbCtrlF(5)},
        {"17;2", '~', kbShiftF(6)},  {"21", '~', kbF(10)},        {"23;2", '~', kbShiftF(11)},
        {"24;3", '~', kbAltF(12)},   {"1", '~', kbHome},          {"7", '~', kbHome},
        {"4", '~', kbEnd},           {"8", '~', kbEnd},           {"2", '~', kbIns},
        {"3", '~', kbDel},           {"5", '~', kbPgUp},          {"6;5", '~', kbCtrlPgDn},
        {"", 'Z', kbShiftTab},
        // What the framework has no code for, and what is no key at all.
        {"1;6", 'A', kbNoKey},       {"1;3", 'A', kbNoKey},       {"1;5", 'A', kbNoKey},
        {"17;6", '~', kbNoKey},      {"3;2", '~', kbNoKey},       {"16", '~', kbNoKey},
        {"22", '~', kbNoKey},        {"25", '~', kbNoKey},        {"1;2", 'Z', kbNoKey},
        {"1", 'q', kbNoKey},         {"x", '~', kbNoKey},         {"99999999", '~', kbNoKey},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeCsiKey(c.Params, c.Final), c.Key) << "CSI " << c.Params << c.Final;
    }
}

}  // namespace
