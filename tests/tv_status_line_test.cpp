// The status line on the in-memory screen: its items and colours, visible and hidden keys
// turned into commands, help-context ranges, and the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "program_script.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/memory_screen.h"
#include "tv/status_line.h"
#include "tv/window.h"

namespace {

constexpr uint16_t cmHelpIndex = 200;
constexpr uint16_t cmEditThing = 201;

// The focused view: it logs the keys and commands that reach it and keeps the commands,
// so that none of them acts. It is a window, one that can do everything, so that the
// window commands are enabled.
class TEventProbe : public TWindow {
public:
    TEventProbe() : TWindow(TRect(0, 0, 0, 0), "", wnNoNumber) {}
    void HandleEvent(TEvent& event) override {
        if (event.What == evCommand) {
            Log.push_back("command " + std::to_string(event.Message.Command));
            ClearEvent(event);
        } else if (event.What == evKeyDown) {
            Log.push_back("key " + std::to_string(event.Key.Code));
        }
    }
    std::vector<std::string> Log;
};

std::string Command(uint16_t command) { return "command " + std::to_string(command); }
std::string Key(TKeyCode key) { return "key " + std::to_string(key); }

// Three ranges of help contexts; 300 and up has no items at all.
std::vector<TStatusDef> Defs() {
    std::vector<TStatusItem> general = {
        {"~Alt-X~ Exit", kbAlt('X'), cmQuit},
        {"~F3~ Open", kbF(3), cmOpen},
    };
    for (const TStatusItem& key : StandardStatusKeys()) general.push_back(key);
    return {
        TStatusDef{0, 99, general},
        TStatusDef{100, 199,
                   {{"~F1~ Help", kbF(1), cmHelpIndex}, {"~F4~ Edit", kbF(4), cmEditThing}}},
        TStatusDef{200, 299, {{"", kbF(1), cmHelpIndex}}},
    };
}

class TStatusApp : public TApplication {
public:
    explicit TStatusApp(TMemoryScreen& screen) : TApplication(screen) {
        Initialize();
        Probe = new TEventProbe;
        DeskTop->Insert(Probe);
    }
    TStatusLine* InitStatusLine(TRect bounds) override { return new TStatusLine(bounds, Defs()); }

    TEventProbe* Probe = nullptr;
};

class StatusLineTest : public testing::Test, protected DisabledCommands {
protected:
    void SetUp() override { App = std::make_unique<TStatusApp>(Screen); }
    void TearDown() override { App.reset(); }

    void Run(std::vector<std::function<void()>> steps = {}) {
        RunScript(*App, Screen, std::move(steps));
    }

    // The attributes along the bottom row as letters: n normal, h hot, d disabled,
    // s selected, S selected hot, D selected disabled, ? anything else.
    std::string Colours(int width) const {
        std::string mask;
        for (int x = 0; x < width; ++x) {
            switch (Screen.Attr(x, 24)) {
                case colors::kMenuNormal: mask += 'n'; break;
                case colors::kMenuHot: mask += 'h'; break;
                case colors::kMenuDisabled: mask += 'd'; break;
                case colors::kMenuSelected: mask += 's'; break;
                case colors::kMenuSelectedHot: mask += 'S'; break;
                case colors::kMenuSelectedDisabled: mask += 'D'; break;
                default: mask += '?'; break;
            }
        }
        return mask;
    }

    TMemoryScreen Screen;
    std::unique_ptr<TStatusApp> App;
};

TEvent Mouse(uint16_t what, TPoint where) {
    return TEvent::MouseAt(what, where, what == evMouseUp ? 0 : mbLeftButton);
}

TEST_F(StatusLineTest, DrawsTheVisibleItemsOnTheLastRow) {
    EXPECT_EQ(Screen.Row(24), " Alt-X Exit  F3 Open " + std::string(59, ' '));
    EXPECT_EQ(Colours(24), "nhhhhhnnnnnnnhhnnnnnnnnn");
    EXPECT_EQ(Screen.Attr(79, 24), colors::kMenuNormal);
    EXPECT_EQ(App->StatusLine->GetBounds(), TRect(0, 24, 80, 25));
}

TEST_F(StatusLineTest, DisabledItemsAreDimAndTheirKeysPassOn) {
    Disable({cmOpen});
    Screen.PushKeys({kbF(3), kbAlt('X')});
    Run();
    EXPECT_EQ(Colours(24), "nhhhhhnnnnnndddddddddnnn");
    EXPECT_EQ(App->Probe->Log, (std::vector<std::string>{Key(kbF(3)), Command(cmQuit)}));
    // Enabled again, the line is drawn again at the program's next idle moment.
    TView::EnableCommand(cmOpen);
    App->Idle();
    EXPECT_EQ(Colours(24), "nhhhhhnnnnnnnhhnnnnnnnnn");
}

TEST_F(StatusLineTest, VisibleAndHiddenKeysBecomeTheirCommands) {
    struct Case {
        TKeyCode Key;
        uint16_t Command;
    };
    const Case cases[] = {
        {kbAlt('X'), cmQuit},   {kbF(3), cmOpen},    {kbF(10), cmMenu}, {kbAltF(3), cmClose},
        {kbF(5), cmZoom},       {kbCtrlF(5), cmResize}, {kbF(6), cmNext}, {kbShiftF(6), cmPrev},
    };
    for (const Case& c : cases) {
        // Turned in place: the event read is the command itself.
        TEvent event;
        Screen.PushKey(c.Key);
        App->GetProgramEvent(event);
        EXPECT_EQ(event.What, evCommand) << "key " << c.Key;
        EXPECT_EQ(event.Message.Command, c.Command) << "key " << c.Key;
    }
    // In the loop the command reaches the focused view in its own round, before the key
    // that follows; other keys pass unchanged.
    Screen.PushKeys({kbF(6), 'a', kbF(2)});
    Run();
    EXPECT_EQ(App->Probe->Log,
              (std::vector<std::string>{Command(cmNext), Key('a'), Key(kbF(2))}));
}

TEST_F(StatusLineTest, TheFocusedViewsHelpContextChoosesTheItems) {
    struct Case {
        uint16_t DeskTopCtx;
        uint16_t ProbeCtx;
        std::string Row;
        TKeyCode Key;
        std::string Logged;
    };
    const Case cases[] = {
        {0, 0, " Alt-X Exit  F3 Open ", kbF(1), Key(kbF(1))},
        {0, 99, " Alt-X Exit  F3 Open ", kbF(3), Command(cmOpen)},
        {0, 100, " F1 Help  F4 Edit ", kbF(1), Command(cmHelpIndex)},
        {0, 199, " F1 Help  F4 Edit ", kbF(3), Key(kbF(3))},  // the other range's keys are off
        {0, 200, "", kbF(1), Command(cmHelpIndex)},           // hidden keys only
        {0, 300, "", kbAlt('X'), Key(kbAlt('X'))},            // no range: no keys
        {150, 0, " F1 Help  F4 Edit ", kbF(4), Command(cmEditThing)},  // the owner's context
        {150, 50, " Alt-X Exit  F3 Open ", kbF(4), Key(kbF(4))},        // the innermost one set
    };
    for (const Case& c : cases) {
        App->DeskTop->HelpCtx = c.DeskTopCtx;
        App->Probe->HelpCtx = c.ProbeCtx;
        App->Probe->Log.clear();
        Screen.PushKey(c.Key);
        Run();
        std::string row = Screen.Row(24);
        EXPECT_EQ(row.substr(0, c.Row.size()), c.Row) << c.ProbeCtx;
        EXPECT_EQ(row.find_first_not_of(' ', c.Row.size()), std::string::npos) << c.ProbeCtx;
        EXPECT_EQ(App->Probe->Log, std::vector<std::string>{c.Logged}) << c.ProbeCtx;
    }
}

TEST_F(StatusLineTest, PressingAnItemHighlightsItAndReleasingOnItSendsItsCommand) {
    // " Alt-X Exit " spans columns 0..11, " F3 Open " 12..20.
    Screen.Push(Mouse(evMouseDown, {15, 24}));
    Run({
        [&] {
            EXPECT_EQ(Colours(24), "nhhhhhnnnnnnsSSssssssnnn");
            EXPECT_TRUE(App->Probe->Log.empty());
            // Dragging onto the other item moves the highlight.
            Screen.Push(Mouse(evMouseMove, {3, 24}));
        },
        [&] {
            EXPECT_EQ(Colours(24), "sSSSSSssssssnhhnnnnnnnnn");
            Screen.Push(Mouse(evMouseMove, {19, 24}));
            Screen.Push(Mouse(evMouseUp, {19, 24}));
        },
    });
    EXPECT_EQ(App->Probe->Log, std::vector<std::string>{Command(cmOpen)});
    EXPECT_EQ(Colours(24), "nhhhhhnnnnnnnhhnnnnnnnnn");
}

TEST_F(StatusLineTest, ReleasingElsewhereOrOnADisabledItemSendsNothing) {
    struct Case {
        const char* Name;
        TPoint Press;
        TPoint Release;
    };
    const Case cases[] = {
        {"released off the item", {15, 24}, {40, 24}},
        {"released above the line", {15, 24}, {15, 20}},
        {"pressed beside the items", {50, 24}, {50, 24}},
        {"a disabled item", {3, 24}, {3, 24}},
    };
    Disable({cmQuit});
    for (const Case& c : cases) {
        Screen.Push(Mouse(evMouseDown, c.Press));
        Screen.Push(Mouse(evMouseUp, c.Release));
        Run();
        EXPECT_TRUE(App->Probe->Log.empty()) << c.Name;
        EXPECT_EQ(Colours(24), "ddddddddddddnhhnnnnnnnnn") << c.Name;
    }
    // The pressed disabled item shows dim on green.
    Screen.Push(Mouse(evMouseDown, {3, 24}));
    Run();
    EXPECT_EQ(Colours(24), "DDDDDDDDDDDDnhhnnnnnnnnn");
}

TEST_F(StatusLineTest, OnlyHiddenKeysLeaveAGreyLine) {
    App.reset();
    struct THiddenApp : TApplication {
        explicit THiddenApp(TMemoryScreen& screen) : TApplication(screen) { Initialize(); }
        TStatusLine* InitStatusLine(TRect bounds) override {
            bounds.A.Y = bounds.B.Y - 1;
            return new TStatusLine(bounds, {TStatusDef{0, 0xFFFF, StandardStatusKeys()}});
        }
    } app(Screen);
    EXPECT_EQ(Screen.Row(24), std::string(80, ' '));
    EXPECT_EQ(Colours(80), std::string(80, 'n'));
}

TEST(StandardStatusKeys, AreAllHidden) {
    const std::vector<std::pair<TKeyCode, uint16_t>> expected = {
        {kbAlt('X'), cmQuit}, {kbF(10), cmMenu}, {kbAltF(3), cmClose}, {kbF(5), cmZoom},
        {kbCtrlF(5), cmResize}, {kbF(6), cmNext}, {kbShiftF(6), cmPrev},
    };
    std::vector<TStatusItem> keys = StandardStatusKeys();
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].Text, "") << i;
        EXPECT_EQ(keys[i].KeyCode, expected[i].first) << i;
        EXPECT_EQ(keys[i].Command, expected[i].second) << i;
    }
}

}  // namespace
