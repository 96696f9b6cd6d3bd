#include "tv/console_screen.h"

#include <algorithm>

#include "text/cp866.h"
#include "tv/commands.h"

namespace {

// The virtual keys of Windows that have a code here.
enum : uint16_t {
    vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D, vkShift = 0x10, vkControl = 0x11,
    vkMenu = 0x12, vkPause = 0x13, vkCapital = 0x14, vkEscape = 0x1B, vkPrior = 0x21,
    vkNext = 0x22, vkEnd = 0x23, vkHome = 0x24, vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27,
    vkDown = 0x28, vkInsert = 0x2D, vkDelete = 0x2E, vkLeftWin = 0x5B, vkRightWin = 0x5C,
    vkApps = 0x5D, vkF1 = 0x70, vkF12 = 0x7B, vkNumLock = 0x90, vkScroll = 0x91,
};

constexpr uint32_t kAlt = TConsoleInput::kLeftAlt | TConsoleInput::kRightAlt;
constexpr uint32_t kCtrl = TConsoleInput::kLeftCtrl | TConsoleInput::kRightCtrl;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A character as a key: Ctrl+letter as its control code, DEL as Backspace.
TKeyCode CharacterKey(char32_t c) {
    if (c == 0x7F) return kbBack;
    if (c >= 0x80 && c < 0xA0) return kbNoKey;
    return TKeyCode(c);
}

}  // namespace

TKeyCode ConsoleKey(const TConsoleInput& input) {
    if (input.Kind != TConsoleInput::Key || !input.KeyDown) return kbNoKey;
    const uint16_t vk = input.VirtualKey;
    bool alt = input.ControlKeys & kAlt;
    bool ctrl = input.ControlKeys & kCtrl;
    const bool shift = input.ControlKeys & TConsoleInput::kShift;
    // AltGr comes as Right Alt with Left Ctrl; what it types is a character.
    if ((input.ControlKeys & TConsoleInput::kRightAlt) &&
        (input.ControlKeys & TConsoleInput::kLeftCtrl) && input.Char >= 0x20) {
        alt = ctrl = false;
    }
    switch (vk) {
        case vkShift: case vkControl: case vkMenu: case vkPause: case vkCapital:
        case vkLeftWin: case vkRightWin: case vkApps: case vkNumLock: case vkScroll:
            return kbNoKey;
        default: break;
    }
    if (vk >= vkF1 && vk <= vkF12) {
        int n = vk - vkF1 + 1;
        return alt ? kbAltF(n) : ctrl ? kbCtrlF(n) : shift ? kbShiftF(n) : kbF(n);
    }
    switch (vk) {
        case vkUp: return shift ? kbShiftUp : kbUp;
        case vkDown: return shift ? kbShiftDown : kbDown;
        case vkLeft: return ctrl ? kbCtrlLeft : shift ? kbShiftLeft : kbLeft;
        case vkRight: return ctrl ? kbCtrlRight : shift ? kbShiftRight : kbRight;
        case vkHome: return ctrl ? kbCtrlHome : shift ? kbShiftHome : kbHome;
        case vkEnd: return ctrl ? kbCtrlEnd : shift ? kbShiftEnd : kbEnd;
        case vkPrior: return ctrl ? kbCtrlPgUp : kbPgUp;
        case vkNext: return ctrl ? kbCtrlPgDn : kbPgDn;
        case vkInsert: return kbIns;
        case vkDelete: return kbDel;
        case vkTab: return shift ? kbShiftTab : kbTab;
        case vkReturn: return kbEnter;
        case vkEscape: return kbEsc;
        case vkBack: return kbBack;
        default: break;
    }
    if (alt && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) return kbAlt(char(vk));
    const char32_t c = input.Char;
    if (c == 0) {
        // Some layouts give Ctrl+letter no character.
        return ctrl && vk >= 'A' && vk <= 'Z' ? TKeyCode(vk - 'A' + 1) : kbNoKey;
    }
    if (IsSurrogate(c)) return kbNoKey;
    return CharacterKey(c);
}

char16_t ConsoleChar(char32_t c) {
    if (c == 0) return u' ';
    if (c < 0x20 || c == 0x7F) return char16_t(Cp866Char(static_cast<unsigned char>(c)));
    if (c < 0x7F) return char16_t(c);
    // One column each: the alphabets up to Hangul Jamo (without the C1 controls and the
    // combining marks), and punctuation, symbols, arrows, box drawing, blocks and shapes
    // (without the marks of no width).
    bool oneColumn = (c >= 0xA0 && c < 0x300) || (c >= 0x370 && c < 0x1100) ||
                     (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x2060) ||
                     (c >= 0x2070 && c < 0x2E80);
    return oneColumn ? char16_t(c) : u'?';
}

TConsoleScreen::TConsoleScreen(std::unique_ptr<TConsoleDevice> device) : Console(std::move(device)) {
    TPoint size = Console->WindowSize();
    Resize({std::max(size.X, 1), std::max(size.Y, 1)});
}

void TConsoleScreen::Flush() {
    if (Suspended) return;
    const TPoint size = Size();
    const size_t width = size_t(size.X);
    const bool all = ShownSize != size;
    if (all) {
        Shown.assign(width * size_t(size.Y), TConsoleCell{});
        ShownSize = size;
    }
    std::vector<TConsoleCell> row(width);
    for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x) {
            const TCell& cell = At(x, y);
            row[size_t(x)] = {ConsoleChar(cell.Char), cell.Attr};
        }
        auto shown = Shown.begin() + ptrdiff_t(size_t(y) * width);
        if (!all && std::equal(row.begin(), row.end(), shown)) continue;
        Console->WriteRow(y, row);
        std::copy(row.begin(), row.end(), shown);
    }
    const bool inside = CursorAt.X >= 0 && CursorAt.Y >= 0 && CursorAt.X < size.X &&
                        CursorAt.Y < size.Y;
    Console->PlaceCursor(CursorAt, CursorVisible && inside);
}

void TConsoleScreen::SetCursor(TPoint where, bool visible) {
    CursorAt = where;
    CursorVisible = visible;
}

void TConsoleScreen::Suspend() {
    if (Suspended) return;
    Console->Suspend();
    Suspended = true;
}

void TConsoleScreen::Resume() {
    if (!Suspended) return;
    Console->Resume();
    Suspended = false;
    ShownSize = {};  // the other program may have drawn anything: all of it again
    CheckSize();
}

bool TConsoleScreen::CheckSize() {
    TPoint size = Console->WindowSize();
    if (size.X <= 0 || size.Y <= 0 || size == Size()) return false;
    Resize(size);
    ShownSize = {};
    TEvent event;
    event.What = evBroadcast;
    event.Message.Command = cmScreenChanged;
    Ready.push_back(event);
    return true;
}

void TConsoleScreen::Translate(const TConsoleInput& input, TClock::time_point now) {
    switch (input.Kind) {
        case TConsoleInput::Key: TranslateKey(input); break;
        case TConsoleInput::Mouse: TranslateMouse(input, now); break;
        case TConsoleInput::Size: CheckSize(); break;
        case TConsoleInput::Other: break;
    }
}

void TConsoleScreen::TranslateKey(const TConsoleInput& input) {
    TKeyCode key = kbNoKey;
    const char16_t c = input.Char;
    if (input.KeyDown || (input.VirtualKey == vkMenu && c != 0)) {
        // A character typed as Alt and its number comes when Alt goes up.
        if (c >= 0xD800 && c <= 0xDBFF) {
            HighSurrogate = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (HighSurrogate == 0) return;
            key = 0x10000 + ((char32_t(HighSurrogate) - 0xD800) << 10) + (c - 0xDC00);
        } else if (!input.KeyDown) {
            key = CharacterKey(c);
        } else {
            key = ConsoleKey(input);
        }
        HighSurrogate = 0;
    }
    if (key == kbNoKey) return;
    // A key held down may come once with a count of its repeats.
    int count = std::clamp<int>(input.RepeatCount, 1, 64);
    for (int i = 0; i < count; ++i) Ready.push_back(TEvent::KeyDown(key));
}

void TConsoleScreen::TranslateMouse(const TConsoleInput& input, TClock::time_point now) {
    const TPoint size = Size();
    const TPoint where{std::clamp(input.Where.X, 0, size.X - 1),
                       std::clamp(input.Where.Y, 0, size.Y - 1)};
    if (input.MouseFlags & TConsoleInput::kSidewaysWheeled) return;  // no event for it
    if (input.MouseFlags & TConsoleInput::kWheeled) {
        auto turn = static_cast<int16_t>(input.Buttons >> 16);  // away from the user: up
        if (turn != 0) Ready.push_back(Mouse.Wheel(turn > 0 ? mwUp : mwDown, where));
        return;
    }
    static constexpr std::pair<uint32_t, uint8_t> kButtons[] = {
        {TConsoleInput::kLeftButton, mbLeftButton},
        {TConsoleInput::kRightButton, mbRightButton},
        {TConsoleInput::kMiddleButton, mbMiddleButton},
    };
    const uint32_t down = input.Buttons & 0x7;
    for (auto [bit, button] : kButtons) {
        if ((ButtonsDown & bit) && !(down & bit)) Ready.push_back(Mouse.Release(button, where));
    }
    if (input.MouseFlags & TConsoleInput::kMoved) {
        // A button down that was not seen going down (pressed outside the window) drags
        // without a press of its own.
        uint8_t held = 0;
        for (auto [bit, button] : kButtons) {
            if ((down & bit) && !held) held = button;
        }
        TEvent event;
        if (Mouse.Move(where, held, event)) Ready.push_back(event);
    } else {
        for (auto [bit, button] : kButtons) {
            if (!(ButtonsDown & bit) && (down & bit)) {
                Ready.push_back(Mouse.Press(button, where, now));
            }
        }
    }
    ButtonsDown = down;
}

bool TConsoleScreen::ReadEvent(TEvent& event, int timeoutMs) {
    if (Suspended) return false;
    const auto deadline = TClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (Ready.empty()) CheckSize();
        if (!Ready.empty()) {
            event = Ready.front();
            Ready.pop_front();
            return true;
        }
        auto now = TClock::now();
        int wait = kSizePollMs;
        if (timeoutMs >= 0) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            wait = std::min<int>(wait, int(std::max<decltype(left)>(left, 0)));
        }
        if (int untilRepeat = Mouse.MillisecondsToRepeat(now); untilRepeat >= 0) {
            wait = std::min(wait, untilRepeat);
        }
        Records.clear();
        bool got = Console->ReadInput(Records, wait);
        now = TClock::now();
        if (got) {
            for (const TConsoleInput& input : Records) Translate(input, now);
        }
        if (TEvent repeat; Ready.empty() && Mouse.Repeat(now, repeat)) Ready.push_back(repeat);
        if (Ready.empty() && timeoutMs >= 0 && now >= deadline && !CheckSize()) return false;
    }
}
