// Console input records as Windows makes them, through the back end's translation: what
// wine does not send (mouse and size records) is made up here.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "tv/commands.h"
#include "tv/console_input_windows.h"
#include "tv/console_screen.h"

namespace {

INPUT_RECORD KeyRecord(WORD virtualKey, wchar_t c, DWORD controls, BOOL down = TRUE) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.uChar.UnicodeChar = c;
    record.Event.KeyEvent.dwControlKeyState = controls;
    return record;
}

INPUT_RECORD MouseRecord(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
    INPUT_RECORD record{};
    record.EventType = MOUSE_EVENT;
    record.Event.MouseEvent.dwMousePosition = {x, y};
    record.Event.MouseEvent.dwButtonState = buttons;
    record.Event.MouseEvent.dwEventFlags = flags;
    return record;
}

INPUT_RECORD SizeRecord(SHORT columns, SHORT rows) {
    INPUT_RECORD record{};
    record.EventType = WINDOW_BUFFER_SIZE_EVENT;
    record.Event.WindowBufferSizeEvent.dwSize = {columns, rows};
    return record;
}

// A console of a size that the test sets, without input of its own.
class TSizedConsole : public TConsoleDevice {
public:
    TPoint Window{80, 25};
    TPoint WindowSize() override { return Window; }
    void WriteRow(int, std::span<const TConsoleCell>) override {}
    void PlaceCursor(TPoint, bool) override {}
    bool ReadInput(std::vector<TConsoleInput>&, int) override { return false; }
};

class ConsoleRecordsTest : public ::testing::Test {
protected:
    ConsoleRecordsTest() {
        auto console = std::make_unique<TSizedConsole>();
        Console = console.get();
        Screen = std::make_unique<TConsoleScreen>(std::move(console));
    }
    std::vector<TEvent> EventsOf(std::initializer_list<INPUT_RECORD> records,
                                 TConsoleScreen::TClock::time_point now) {
        for (const INPUT_RECORD& record : records) Screen->Translate(ConsoleInputOf(record), now);
        std::vector<TEvent> events;
        for (TEvent event; Screen->ReadEvent(event, 0);) events.push_back(event);
        return events;
    }

    TSizedConsole* Console;
    std::unique_ptr<TConsoleScreen> Screen;
};

TEST_F(ConsoleRecordsTest, RecordsBecomeTheirFields) {
    TConsoleInput key = ConsoleInputOf(KeyRecord(VK_F3, 0, LEFT_ALT_PRESSED | NUMLOCK_ON));
    EXPECT_EQ(key.Kind, TConsoleInput::Key);
    EXPECT_EQ(ConsoleKey(key), kbAltF(3));
    EXPECT_EQ(ConsoleKey(ConsoleInputOf(KeyRecord('X', L'x', LEFT_ALT_PRESSED))), kbAlt('X'));
    EXPECT_EQ(ConsoleKey(ConsoleInputOf(KeyRecord(VK_F6, 0, SHIFT_PRESSED))), kbShiftF(6));
    EXPECT_EQ(ConsoleKey(ConsoleInputOf(KeyRecord(VK_F5, 0, RIGHT_CTRL_PRESSED))), kbCtrlF(5));
    EXPECT_EQ(ConsoleKey(ConsoleInputOf(KeyRecord('A', L'a', 0, FALSE))), kbNoKey);

    // Mouse cells count from the window's corner.
    TConsoleInput mouse = ConsoleInputOf(MouseRecord(12, 40, FROM_LEFT_1ST_BUTTON_PRESSED, 0), {2, 30});
    EXPECT_EQ(mouse.Kind, TConsoleInput::Mouse);
    EXPECT_EQ(mouse.Where, (TPoint{10, 10}));
    EXPECT_EQ(mouse.Buttons, TConsoleInput::kLeftButton);
    static_assert(TConsoleInput::kRightButton == RIGHTMOST_BUTTON_PRESSED);
    static_assert(TConsoleInput::kMiddleButton == FROM_LEFT_2ND_BUTTON_PRESSED);
    static_assert(TConsoleInput::kMoved == MOUSE_MOVED && TConsoleInput::kWheeled == MOUSE_WHEELED);
    static_assert(TConsoleInput::kDoubleClick == DOUBLE_CLICK);
    static_assert(TConsoleInput::kSidewaysWheeled == MOUSE_HWHEELED);
    static_assert(TConsoleInput::kLeftAlt == LEFT_ALT_PRESSED && TConsoleInput::kShift == SHIFT_PRESSED);
    static_assert(TConsoleInput::kLeftCtrl == LEFT_CTRL_PRESSED && TConsoleInput::kRightAlt == RIGHT_ALT_PRESSED);

    EXPECT_EQ(ConsoleInputOf(SizeRecord(100, 50)).Kind, TConsoleInput::Size);
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    EXPECT_EQ(ConsoleInputOf(focus).Kind, TConsoleInput::Other);
}

TEST_F(ConsoleRecordsTest, AClickADoubleClickADragAndTheWheel) {
    auto now = TConsoleScreen::TClock::now();
    auto events = EventsOf({MouseRecord(5, 6, FROM_LEFT_1ST_BUTTON_PRESSED, 0),
                            MouseRecord(5, 6, 0, 0),
                            MouseRecord(5, 6, FROM_LEFT_1ST_BUTTON_PRESSED, DOUBLE_CLICK),
                            MouseRecord(7, 6, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED),
                            MouseRecord(7, 6, 0, 0),
                            MouseRecord(7, 6, DWORD(-120) << 16, MOUSE_WHEELED)},
                           now);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].What, evMouseDown);
    EXPECT_FALSE(events[0].Mouse.Double);
    EXPECT_EQ(events[1].What, evMouseUp);
    EXPECT_EQ(events[2].What, evMouseDown);
    EXPECT_TRUE(events[2].Mouse.Double);
    EXPECT_EQ(events[3].What, evMouseMove);
    EXPECT_EQ(events[3].Mouse.Where, (TPoint{7, 6}));
    EXPECT_EQ(events[4].What, evMouseUp);
    EXPECT_EQ(events[5].What, evMouseWheel);
    EXPECT_EQ(events[5].Mouse.Wheel, mwDown);
}

TEST_F(ConsoleRecordsTest, ASizeRecordResizesToTheWindow) {
    Console->Window = {120, 50};
    auto events = EventsOf({SizeRecord(120, 9001)}, TConsoleScreen::TClock::now());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].What, evBroadcast);
    EXPECT_EQ(events[0].Message.Command, cmScreenChanged);
    EXPECT_EQ(Screen->Size(), (TPoint{120, 50}));
    EXPECT_TRUE(Screen->IsTallScreen());
}

}  // namespace
