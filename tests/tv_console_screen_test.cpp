// The Windows console's screen on a console made up in memory: what goes out, and what the
// input records become.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "tv/commands.h"
#include "tv/console_device.h"
#include "tv/console_screen.h"

namespace {

using TClock = TConsoleScreen::TClock;
using namespace std::chrono_literals;

// A console that keeps what is written to it and hands out scripted input.
class TFakeConsole : public TConsoleDevice {
public:
    TPoint Window{80, 25};
    std::vector<int> RowsWritten;
    std::vector<std::vector<TConsoleCell>> Cells = std::vector<std::vector<TConsoleCell>>(25);
    std::vector<std::pair<TPoint, bool>> Cursors;
    std::deque<std::vector<TConsoleInput>> Input;
    int Suspends = 0, Resumes = 0;

    TPoint WindowSize() override { return Window; }
    void WriteRow(int y, std::span<const TConsoleCell> cells) override {
        RowsWritten.push_back(y);
        if (size_t(y) >= Cells.size()) Cells.resize(size_t(y) + 1);
        Cells[size_t(y)].assign(cells.begin(), cells.end());
    }
    void PlaceCursor(TPoint where, bool visible) override { Cursors.push_back({where, visible}); }
    bool ReadInput(std::vector<TConsoleInput>& records, int) override {
        if (Input.empty()) return false;
        records.insert(records.end(), Input.front().begin(), Input.front().end());
        Input.pop_front();
        return true;
    }
    void Suspend() override { ++Suspends; }
    void Resume() override { ++Resumes; }
};

TConsoleInput Key(uint16_t virtualKey, char16_t c = 0, uint32_t controls = 0, bool down = true) {
    TConsoleInput input;
    input.Kind = TConsoleInput::Key;
    input.KeyDown = down;
    input.VirtualKey = virtualKey;
    input.Char = c;
    input.ControlKeys = controls;
    return input;
}

TConsoleInput Mouse(TPoint where, uint32_t buttons, uint32_t flags = 0) {
    TConsoleInput input;
    input.Kind = TConsoleInput::Mouse;
    input.Where = where;
    input.Buttons = buttons;
    input.MouseFlags = flags;
    return input;
}

TConsoleInput SizeRecord() {
    TConsoleInput input;
    input.Kind = TConsoleInput::Size;
    return input;
}

class ConsoleScreenTest : public ::testing::Test {
protected:
    ConsoleScreenTest() {
        auto console = std::make_unique<TFakeConsole>();
        Console = console.get();
        Screen = std::make_unique<TConsoleScreen>(std::move(console));
    }

    // The events of the records, all of them, as ReadEvent gives them.
    std::vector<TEvent> EventsOf(std::vector<TConsoleInput> records,
                                 TClock::time_point now = TClock::now()) {
        for (const TConsoleInput& input : records) Screen->Translate(input, now);
        std::vector<TEvent> events;
        for (TEvent event; Screen->ReadEvent(event, 0);) events.push_back(event);
        return events;
    }
    std::vector<TKeyCode> KeysOf(std::vector<TConsoleInput> records) {
        std::vector<TKeyCode> keys;
        for (const TEvent& event : EventsOf(std::move(records))) {
            EXPECT_EQ(event.What, evKeyDown);
            keys.push_back(event.Key.Code);
        }
        return keys;
    }

    TFakeConsole* Console;
    std::unique_ptr<TConsoleScreen> Screen;
};

constexpr uint32_t kShift = TConsoleInput::kShift, kLeftCtrl = TConsoleInput::kLeftCtrl,
                   kLeftAlt = TConsoleInput::kLeftAlt, kRightAlt = TConsoleInput::kRightAlt;
constexpr uint32_t kLeft = TConsoleInput::kLeftButton, kRight = TConsoleInput::kRightButton,
                   kMiddle = TConsoleInput::kMiddleButton;

TEST_F(ConsoleScreenTest, OnlyChangedRowsGoOutWithTheirAttributes) {
    EXPECT_EQ(Screen->Size(), (TPoint{80, 25}));
    Screen->At(0, 3) = {U'\u25A0', 0x1F};  // ■
    Screen->At(1, 3) = {U'\x01', 0x4E};    // a control: its PC glyph ☺
    Screen->At(2, 3) = {U'\U0001F600', 0x07};  // two UTF-16 units: no cell takes it
    Screen->At(3, 3) = {U'Ж', 0x70};
    Screen->At(4, 3) = {U'\u4E2D', 0x07};  // two columns wide
    Screen->Flush();
    ASSERT_EQ(Console->RowsWritten.size(), 25u);  // the first time, all of them
    const auto& row = Console->Cells[3];
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row[0], (TConsoleCell{u'\u25A0', 0x1F}));
    EXPECT_EQ(row[1], (TConsoleCell{u'\u263A', 0x4E}));
    EXPECT_EQ(row[2], (TConsoleCell{u'?', 0x07}));
    EXPECT_EQ(row[3], (TConsoleCell{u'Ж', 0x70}));
    EXPECT_EQ(row[4], (TConsoleCell{u'?', 0x07}));
    EXPECT_EQ(row[5], (TConsoleCell{u' ', 0x07}));

    Console->RowsWritten.clear();
    Screen->Flush();
    EXPECT_TRUE(Console->RowsWritten.empty());
    Screen->At(79, 24) = {U'x', 0x07};  // the bottom right cell too
    Screen->At(5, 7) = {U'y', 0x07};
    Screen->At(5, 7) = {U' ', 0x07};  // drawn back as it was: no change
    Screen->At(0, 10).Attr = 0x17;    // only the attribute
    Screen->Flush();
    EXPECT_EQ(Console->RowsWritten, (std::vector<int>{10, 24}));
    EXPECT_EQ(Console->Cells[24][79].Char, u'x');
}

TEST_F(ConsoleScreenTest, CursorShowsOnlyInsideTheScreen) {
    Screen->SetCursor({4, 2}, true);
    Screen->Flush();
    Screen->SetCursor({80, 2}, true);
    Screen->Flush();
    Screen->SetCursor({4, 2}, false);
    Screen->Flush();
    using Placed = std::vector<std::pair<TPoint, bool>>;
    EXPECT_EQ(Console->Cursors, (Placed{{{4, 2}, true}, {{80, 2}, false}, {{4, 2}, false}}));
}

TEST_F(ConsoleScreenTest, KeysAsTheFrameworkCodesThem) {
    struct Case {
        const char* Name;
        TConsoleInput Input;
        TKeyCode Code;
    };
    const Case cases[] = {
        {"F1", Key(0x70), kbF(1)},
        {"F12", Key(0x7B), kbF(12)},
        {"Shift+F6", Key(0x75, 0, kShift), kbShiftF(6)},
        {"Ctrl+F5", Key(0x74, 0, kLeftCtrl), kbCtrlF(5)},
        {"Alt+F3", Key(0x72, 0, kLeftAlt), kbAltF(3)},
        {"Alt+X", Key('X', u'x', kLeftAlt), kbAlt('X')},
        {"Alt+3", Key('3', u'3', kRightAlt), kbAlt('3')},
        {"Up", Key(0x26), kbUp},
        {"Shift+Down", Key(0x28, 0, kShift), kbShiftDown},
        {"Ctrl+Left", Key(0x25, 0, kLeftCtrl), kbCtrlLeft},
        {"Shift+Right", Key(0x27, 0, kShift), kbShiftRight},
        {"Home", Key(0x24), kbHome},
        {"Ctrl+End", Key(0x23, 0, kLeftCtrl), kbCtrlEnd},
        {"Shift+Home", Key(0x24, 0, kShift), kbShiftHome},
        {"PgUp", Key(0x21), kbPgUp},
        {"Ctrl+PgDn", Key(0x22, 0, kLeftCtrl), kbCtrlPgDn},
        {"Ins", Key(0x2D), kbIns},
        {"Del", Key(0x2E, 0), kbDel},
        {"Tab", Key(0x09, u'\t'), kbTab},
        {"Shift+Tab", Key(0x09, u'\t', kShift), kbShiftTab},
        {"Enter", Key(0x0D, u'\r'), kbEnter},
        {"Esc", Key(0x1B, 0x1B), kbEsc},
        {"Backspace", Key(0x08, 0x08), kbBack},
        {"Ctrl+Backspace", Key(0x08, 0x7F, kLeftCtrl), kbBack},
        {"Ctrl+A", Key('A', 0x01, kLeftCtrl), kbCtrlA},
        {"Ctrl+C without a character", Key('C', 0, kLeftCtrl), TKeyCode(0x03)},
        {"a", Key('A', u'a'), TKeyCode(U'a')},
        {"Shift+A", Key('A', u'A', kShift), TKeyCode(U'A')},
        {"Cyrillic", Key(0xBA, u'ж'), TKeyCode(U'ж')},
        {"AltGr+Q on a German layout", Key('Q', u'@', kRightAlt | kLeftCtrl), TKeyCode(U'@')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConsoleKey(c.Input), c.Code) << c.Name;
        EXPECT_EQ(KeysOf({c.Input}), std::vector<TKeyCode>{c.Code}) << c.Name;
    }
}

TEST_F(ConsoleScreenTest, KeysWithoutACodeAndCharactersInPieces) {
    // Modifiers alone, the lock keys, a key's release: nothing.
    EXPECT_TRUE(KeysOf({Key(0x10, 0, kShift), Key(0x11, 0, kLeftCtrl), Key(0x12, 0, kLeftAlt),
                        Key(0x14), Key(0x90), Key('A', u'a', 0, false), Key(0x5B)})
                    .empty());
    // A key held down comes once, with the count of its repeats.
    TConsoleInput held = Key(0x28);
    held.RepeatCount = 3;
    EXPECT_EQ(KeysOf({held}), (std::vector<TKeyCode>{kbDown, kbDown, kbDown}));
    // A character beyond U+FFFF comes in two records, one for each half.
    EXPECT_EQ(KeysOf({Key(0, 0xD83D), Key(0, 0xDE00)}), std::vector<TKeyCode>{0x1F600});
    EXPECT_TRUE(KeysOf({Key(0, 0xDE00)}).empty());  // a second half alone
    // Alt and the number on the keypad: the character comes as Alt goes up.
    EXPECT_EQ(KeysOf({Key(0x12, 0, kLeftAlt), Key(0x61, 0, kLeftAlt), Key(0x12, u'é', 0, false)}),
              std::vector<TKeyCode>{U'é'});
}

TEST_F(ConsoleScreenTest, ButtonsDoubleClicksAndTheWheel) {
    auto now = TClock::now();
    // A left click, and another at the same cell soon after: the second press is double.
    auto first = EventsOf({Mouse({10, 5}, kLeft), Mouse({10, 5}, 0)}, now);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].What, evMouseDown);
    EXPECT_EQ(first[0].Mouse.Buttons, mbLeftButton);
    EXPECT_EQ(first[0].Mouse.Where, (TPoint{10, 5}));
    EXPECT_FALSE(first[0].Mouse.Double);
    EXPECT_EQ(first[1].What, evMouseUp);
    EXPECT_EQ(first[1].Mouse.Buttons, 0);
    // The console marks the second press itself; the framework's own timing decides.
    auto second = EventsOf({Mouse({10, 5}, kLeft, TConsoleInput::kDoubleClick), Mouse({10, 5}, 0)},
                           now + 100ms);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(second[0].Mouse.Double);
    auto third = EventsOf({Mouse({10, 5}, kLeft), Mouse({10, 5}, 0)}, now + 200ms);
    EXPECT_FALSE(third[0].Mouse.Double);  // a third click starts over
    auto late = EventsOf({Mouse({10, 5}, kLeft), Mouse({10, 5}, 0)}, now + 900ms);
    EXPECT_FALSE(late[0].Mouse.Double);
    auto elsewhere = EventsOf({Mouse({11, 5}, kLeft), Mouse({11, 5}, 0)}, now + 1000ms);
    EXPECT_FALSE(elsewhere[0].Mouse.Double);

    // Right and middle; two buttons at once, and one of them going up.
    auto both = EventsOf({Mouse({1, 1}, kRight), Mouse({1, 1}, kRight | kMiddle), Mouse({1, 1}, kMiddle),
                          Mouse({1, 1}, 0)},
                         now + 5s);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[0].Mouse.Buttons, mbRightButton);
    EXPECT_EQ(both[1].Mouse.Buttons, mbRightButton | mbMiddleButton);
    EXPECT_EQ(both[2].What, evMouseUp);
    EXPECT_EQ(both[2].Mouse.Buttons, mbMiddleButton);
    EXPECT_EQ(both[3].Mouse.Buttons, 0);

    // The wheel: the turn in the high word, positive away from the user.
    auto wheel = EventsOf({Mouse({3, 4}, 0x00780000u, TConsoleInput::kWheeled),
                           Mouse({3, 4}, 0xFF880000u, TConsoleInput::kWheeled),
                           Mouse({3, 4}, 0x00780000u, TConsoleInput::kSidewaysWheeled)});
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].What, evMouseWheel);
    EXPECT_EQ(wheel[0].Mouse.Wheel, mwUp);
    EXPECT_EQ(wheel[1].Mouse.Wheel, mwDown);
    EXPECT_EQ(wheel[1].Mouse.Where, (TPoint{3, 4}));
}

TEST_F(ConsoleScreenTest, MovesWhileAButtonIsHeld) {
    auto now = TClock::now();
    // Moving without a button: nothing. Then a drag, cell by cell, and cells off the screen.
    auto events = EventsOf({Mouse({5, 5}, 0, TConsoleInput::kMoved), Mouse({5, 5}, kLeft),
                            Mouse({6, 5}, kLeft, TConsoleInput::kMoved),
                            Mouse({6, 5}, kLeft, TConsoleInput::kMoved),
                            Mouse({200, 90}, kLeft, TConsoleInput::kMoved), Mouse({200, 90}, 0)},
                           now);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].What, evMouseDown);
    EXPECT_EQ(events[1].What, evMouseMove);
    EXPECT_EQ(events[1].Mouse.Where, (TPoint{6, 5}));
    EXPECT_EQ(events[1].Mouse.Buttons, mbLeftButton);
    EXPECT_EQ(events[2].Mouse.Where, (TPoint{79, 24}));
    EXPECT_EQ(events[3].What, evMouseUp);
    // A move that says a button is down whose press got lost still drags.
    auto lost = EventsOf({Mouse({8, 8}, kLeft, TConsoleInput::kMoved)}, now + 5s);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].What, evMouseMove);
}

TEST_F(ConsoleScreenTest, AHeldButtonRepeats) {
    Console->Input.push_back({Mouse({2, 2}, kLeft)});
    TEvent event;
    ASSERT_TRUE(Screen->ReadEvent(event, 0));
    EXPECT_EQ(event.What, evMouseDown);
    auto start = TClock::now();
    ASSERT_TRUE(Screen->ReadEvent(event, 2000));
    EXPECT_EQ(event.What, evMouseAuto);
    EXPECT_EQ(event.Mouse.Where, (TPoint{2, 2}));
    EXPECT_GE(TClock::now() - start, 300ms);
    ASSERT_TRUE(Screen->ReadEvent(event, 2000));
    EXPECT_EQ(event.What, evMouseAuto);
    Console->Input.push_back({Mouse({2, 2}, 0)});
    ASSERT_TRUE(Screen->ReadEvent(event, 0));
    EXPECT_EQ(event.What, evMouseUp);
    EXPECT_FALSE(Screen->ReadEvent(event, 150));  // no more repeats
}

TEST_F(ConsoleScreenTest, SizeChangesByRecordAndByLooking) {
    TEvent event;
    EXPECT_FALSE(Screen->ReadEvent(event, 0));
    // A size record: the window's size is what counts.
    Console->Window = {100, 50};
    Console->Input.push_back({SizeRecord()});
    ASSERT_TRUE(Screen->ReadEvent(event, 0));
    EXPECT_EQ(event.What, evBroadcast);
    EXPECT_EQ(event.Message.Command, cmScreenChanged);
    EXPECT_EQ(Screen->Size(), (TPoint{100, 50}));
    EXPECT_TRUE(Screen->IsTallScreen());
    // Without a record, as on a console that sends none: found while waiting.
    Console->Window = {80, 42};
    ASSERT_TRUE(Screen->ReadEvent(event, 2 * TConsoleScreen::kSizePollMs));
    EXPECT_EQ(event.Message.Command, cmScreenChanged);
    EXPECT_EQ(Screen->Size(), (TPoint{80, 42}));
    EXPECT_FALSE(Screen->IsTallScreen());
    // A record that changes nothing, and a window that says nothing.
    Console->Input.push_back({SizeRecord()});
    EXPECT_FALSE(Screen->ReadEvent(event, 0));
    Console->Window = {0, 0};
    EXPECT_FALSE(Screen->ReadEvent(event, 0));
    // After a change, every row goes out again.
    Console->Window = {80, 43};
    ASSERT_TRUE(Screen->ReadEvent(event, 0));
    Console->RowsWritten.clear();
    Screen->Flush();
    EXPECT_EQ(Console->RowsWritten.size(), 43u);
}

TEST_F(ConsoleScreenTest, AShellGetsTheConsoleAndAllIsDrawnAgainAfterIt) {
    Screen->Flush();
    Screen->Suspend();
    Screen->Suspend();
    EXPECT_EQ(Console->Suspends, 1);
    TEvent event;
    EXPECT_FALSE(Screen->ReadEvent(event, 0));
    Console->RowsWritten.clear();
    Screen->Flush();  // nothing goes out meanwhile
    EXPECT_TRUE(Console->RowsWritten.empty());
    Screen->Resume();
    EXPECT_EQ(Console->Resumes, 1);
    Screen->Flush();
    EXPECT_EQ(Console->RowsWritten.size(), 25u);
}

}  // namespace
