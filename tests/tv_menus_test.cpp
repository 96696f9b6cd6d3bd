// The menu bar and its boxes on the in-memory screen: drawing and colours, opening with
// F10, cmMenu and Alt+letters, the keys and the mouse inside the menus, disabled items,
// shortcut keys, submenus, and the standard item lists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "program_script.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/memory_screen.h"
#include "tv/menu_bar.h"
#include "tv/menu_item.h"
#include "tv/status_line.h"
#include "tv/window.h"

namespace {

constexpr uint16_t cmAbout = 170;
constexpr uint16_t cmRawRecode = 171;
constexpr uint16_t cmBasDecode = 173;
constexpr uint16_t cmPhase1Decode = 175;
constexpr uint16_t cmMono = 180;
constexpr uint16_t cmColor = 181;
constexpr uint16_t cmSound = 182;

// The focused view: it keeps the commands that reach it, so that none of them acts. It is
// a window, one that can do everything, so that the window commands are enabled.
class TCommandProbe : public TWindow {
public:
    TCommandProbe() : TWindow(TRect(0, 0, 0, 0), "", wnNoNumber) {}
    void HandleEvent(TEvent& event) override {
        if (event.What != evCommand) return;
        Received.push_back(event.Message.Command);
        ClearEvent(event);
    }
    std::vector<uint16_t> Received;
};

// Titles: " File " at 1, " Decode " at 7, " Options " at 15, " Window " at 24, " Help " at 32.
class TMenuApp : public TApplication {
public:
    TMenuApp(TMemoryScreen& screen, bool statusLine)
        : TApplication(screen), WithStatus(statusLine) {
        Initialize();
        Probe = new TCommandProbe;
        DeskTop->Insert(Probe);
    }

    TMenuBar* InitMenuBar(TRect bounds) override {
        using M = TMenuItem;
        bounds.B.Y = bounds.A.Y + 1;
        std::vector<TMenuItem> decode = {
            M::Item("~R~aw recode", cmRawRecode),
            M::Item("Phase ~1~ decode", cmPhase1Decode),
            M::Item("~B~AS decode", cmBasDecode, kbF(9), "F9"),
        };
        std::vector<TMenuItem> options = {
            M::Sub("~C~olors", {M::Item("~M~ono", cmMono), M::Item("~C~olor", cmColor)}),
            M::Item("~S~ound", cmSound),
        };
        std::vector<TMenuItem> help = {M::Item("~A~bout...", cmAbout, kbF(1), "F1")};
        return new TMenuBar(bounds, {M::Sub("~F~ile", StandardFileItems()),
                                     M::Sub("~D~ecode", decode), M::Sub("~O~ptions", options),
                                     M::Sub("~W~indow", StandardWindowItems()),
                                     M::Sub("~H~elp", help)});
    }

    TStatusLine* InitStatusLine(TRect bounds) override {
        if (!WithStatus) return nullptr;
        std::vector<TStatusItem> items = {{"~Alt-X~ Exit", kbAlt('X'), cmQuit}};
        for (const TStatusItem& key : StandardStatusKeys()) items.push_back(key);
        bounds.A.Y = bounds.B.Y - 1;
        return new TStatusLine(bounds, {TStatusDef{0, 0xFFFF, items}});
    }

    bool WithStatus;
    TCommandProbe* Probe = nullptr;
};

class MenusTest : public testing::Test, protected DisabledCommands {
protected:
    void TearDown() override { App.reset(); }

    TMenuApp& Start(bool statusLine = false) {
        App.reset();
        App = std::make_unique<TMenuApp>(Screen, statusLine);
        return *App;
    }

    // A menu left open at the end of one step is still open for the next.
    void Run(std::vector<std::function<void()>> steps = {}) {
        RunScript(*App, Screen, std::move(steps));
    }

    std::vector<uint16_t> Received() const { return App->Probe->Received; }

    // The text of the highlighted stretch of row y, blanks trimmed; empty when none.
    std::string Highlighted(int y) const {
        std::string text;
        for (int x = 0; x < Screen.Size().X; ++x) {
            uint8_t a = Screen.Attr(x, y);
            if (a == colors::kMenuSelected || a == colors::kMenuSelectedHot ||
                a == colors::kMenuSelectedDisabled) {
                text += Screen.Text(x, y, 1);
            }
        }
        size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    // The highlighted item of the open boxes (below the bar); empty when none.
    std::string HighlightedItem() const {
        for (int y = 1; y < Screen.Size().Y; ++y) {
            if (std::string text = Highlighted(y); !text.empty()) return text;
        }
        return "";
    }

    TMemoryScreen Screen;
    std::unique_ptr<TMenuApp> App;
};

TEvent Mouse(uint16_t what, TPoint where) {
    return TEvent::MouseAt(what, where, what == evMouseUp ? 0 : mbLeftButton);
}

TEST_F(MenusTest, BarShowsTitlesInGreyWithRedHotLetters) {
    Start();
    EXPECT_EQ(Screen.Row(0).substr(0, 40), "  File  Decode  Options  Window  Help   ");
    EXPECT_EQ(Screen.Row(0).find_last_not_of(' '), 36u);
    const std::set<int> hot = {2, 8, 16, 25, 33};
    for (int x = 0; x < Screen.Size().X; ++x) {
        EXPECT_EQ(Screen.Attr(x, 0), hot.count(x) ? colors::kMenuHot : colors::kMenuNormal)
            << "column " << x;
    }
    EXPECT_EQ(HighlightedItem(), "");
}

TEST_F(MenusTest, F10OpensTheFirstBoxWithFrameLabelsAndShadow) {
    Start();
    Screen.PushKey(kbF(10));
    Run();
    // The title shows highlighted while its box is open.
    EXPECT_EQ(Highlighted(0), "File");
    EXPECT_EQ(Screen.Attr(1, 0), colors::kMenuSelected);
    EXPECT_EQ(Screen.Attr(2, 0), colors::kMenuSelectedHot);
    EXPECT_EQ(Screen.Attr(7, 0), colors::kMenuNormal);
    const std::vector<std::string> box = {
        "┌───────────────┐",
        "│ New           │",
        "│ Open...    F3 │",
        "│ Save       F2 │",
        "│ Save as...    │",
        "│ Save all      │",
        "├───────────────┤",
        "│ Change dir... │",
        "│ DOS shell     │",
        "│ Exit    Alt+X │",
        "└───────────────┘",
    };
    for (int i = 0; i < int(box.size()); ++i) {
        EXPECT_EQ(Screen.Text(1, 1 + i, 17), box[size_t(i)]) << "row " << 1 + i;
    }
    EXPECT_EQ(HighlightedItem(), "New");
    // The highlight spans the padding; the frame stays grey.
    EXPECT_EQ(Screen.Attr(1, 2), colors::kMenuNormal);
    EXPECT_EQ(Screen.Attr(2, 2), colors::kMenuSelected);
    EXPECT_EQ(Screen.Attr(3, 2), colors::kMenuSelectedHot);
    EXPECT_EQ(Screen.Attr(16, 2), colors::kMenuSelected);
    EXPECT_EQ(Screen.Attr(3, 3), colors::kMenuHot);     // O of Open
    EXPECT_EQ(Screen.Attr(14, 3), colors::kMenuNormal);  // its key label
    EXPECT_EQ(Screen.Attr(4, 10), colors::kMenuHot);    // x of Exit
    // The shadow: two columns on the right, one row below, over the desktop's pattern.
    EXPECT_EQ(Screen.Attr(18, 2), colors::kShadow);
    EXPECT_EQ(Screen.Attr(19, 11), colors::kShadow);
    EXPECT_EQ(Screen.Attr(3, 12), colors::kShadow);
    EXPECT_EQ(Screen.Text(3, 12, 1), "░");
    EXPECT_EQ(Screen.Attr(18, 1), colors::kDesktop);
    EXPECT_EQ(Screen.Attr(2, 12), colors::kDesktop);
}

TEST_F(MenusTest, KeysMoveTheHighlightInABox) {
    struct Case {
        std::vector<TKeyCode> Keys;
        std::string Expected;
    };
    const Case cases[] = {
        {{}, "New"},
        {{kbDown}, "Open...    F3"},
        {{kbUp}, "Exit    Alt+X"},                      // wraps to the end
        {{kbEnd, kbDown}, "New"},                        // and back to the start
        {{kbDown, kbDown, kbDown, kbDown, kbDown}, "Change dir..."},  // skips the separator
        {{kbEnd, kbUp, kbUp, kbUp}, "Save all"},
        {{kbEnd, kbHome}, "New"},
    };
    for (const Case& c : cases) {
        Start();
        Screen.PushKey(kbF(10));
        for (TKeyCode key : c.Keys) Screen.PushKey(key);
        Run();
        EXPECT_EQ(HighlightedItem(), c.Expected) << c.Keys.size() << " keys";
    }
}

TEST_F(MenusTest, LeftAndRightMoveBetweenMenusAndTheBoxFollows) {
    struct Case {
        std::vector<TKeyCode> Keys;
        std::string Title;
        std::string Item;
    };
    const Case cases[] = {
        {{kbRight}, "Decode", "Raw recode"},
        {{kbLeft, kbLeft}, "Window", "Tile"},
        {{kbLeft}, "Help", "About...  F1"},  // wraps to the last title
        {{kbLeft, kbRight}, "File", "New"},
        {{kbDown, kbRight, kbLeft}, "File", "New"},  // a box opens at its first item
    };
    for (const Case& c : cases) {
        Start();
        Screen.PushKey(kbF(10));
        for (TKeyCode key : c.Keys) Screen.PushKey(key);
        Run();
        EXPECT_EQ(Highlighted(0), c.Title);
        EXPECT_EQ(HighlightedItem(), c.Item);
    }
    // Only one box is open at a time.
    Start();
    Screen.PushKeys({kbF(10), kbRight});
    Run();
    EXPECT_TRUE(Screen.Shows("Phase 1 decode"));
    EXPECT_FALSE(Screen.Shows("Change dir"));
}

TEST_F(MenusTest, EscClosesOneLevelAtATime) {
    Start();
    Screen.PushKeys({kbF(10), kbEsc});
    Run({
        [&] {
            EXPECT_FALSE(Screen.Shows("Change dir"));
            EXPECT_EQ(Highlighted(0), "File");  // still in the bar
            Screen.PushKeys({kbRight, kbRight});
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "Options");  // the bar moves without opening a box
            EXPECT_FALSE(Screen.Shows("Sound"));
            Screen.PushKey(kbDown);
        },
        [&] {
            EXPECT_TRUE(Screen.Shows("Sound"));
            Screen.PushKeys({kbEsc, kbEsc});
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "");
            EXPECT_FALSE(Screen.Shows("Sound"));
        },
    });
    EXPECT_TRUE(App->Probe->GetState(sfFocused));  // the focus is back where it was
    EXPECT_TRUE(Received().empty());
}

TEST_F(MenusTest, ChoosingAnItemSendsItsCommandAfterTheMenuCloses) {
    struct Case {
        std::vector<TKeyCode> Keys;
        uint16_t Command;
    };
    const Case cases[] = {
        {{kbF(10), kbEnter}, cmNew},
        {{kbF(10), kbDown, kbEnter}, cmOpen},
        {{kbF(10), 'x'}, cmQuit},                // the hot letter of Exit
        {{kbF(10), 'L'}, cmSaveAll},             // upper case works too
        {{kbF(10), kbRight, '1'}, cmPhase1Decode},
        {{kbAlt('W'), 'z'}, cmZoom},
        {{kbAlt('w'), kbEnd, kbEnter}, cmClose},
        {{kbAlt('H'), kbEnter}, cmAbout},
    };
    for (const Case& c : cases) {
        Start();
        for (TKeyCode key : c.Keys) Screen.PushKey(key);
        Run();
        EXPECT_EQ(Received(), std::vector<uint16_t>{c.Command});
        EXPECT_EQ(Highlighted(0), "");
        EXPECT_EQ(HighlightedItem(), "");
        EXPECT_TRUE(App->Probe->GetState(sfFocused));
    }
}

TEST_F(MenusTest, AltLetterOpensItsMenuFromAnywhere) {
    Start();
    Screen.PushKey(kbAlt('D'));
    Run({
        [&] {
            EXPECT_EQ(Highlighted(0), "Decode");
            EXPECT_EQ(HighlightedItem(), "Raw recode");
            // Another title's letter switches boxes.
            Screen.PushKey(kbAlt('H'));
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "Help");
            EXPECT_FALSE(Screen.Shows("Raw recode"));
            // The open title's letter and a letter no title has change nothing.
            Screen.PushKeys({kbAlt('H'), kbAlt('Q')});
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "Help");
            EXPECT_EQ(HighlightedItem(), "About...  F1");
        },
    });
    Start();
    Screen.PushKey(kbAlt('Q'));
    Run();
    EXPECT_EQ(Highlighted(0), "");
}

TEST_F(MenusTest, DisabledItemsAreDimAndCannotBeChosen) {
    Disable({cmSave, cmSaveAs, cmSaveAll});
    Start();
    Screen.PushKey(kbF(10));
    Run({
        [&] {
            // Rows 4, 5 and 6: Save, Save as..., Save all, hot letters dim too.
            for (int y = 4; y <= 6; ++y) {
                EXPECT_EQ(Screen.Attr(3, y), colors::kMenuDisabled) << "row " << y;
                EXPECT_EQ(Screen.Attr(4, y), colors::kMenuDisabled) << "row " << y;
            }
            EXPECT_EQ(Screen.Attr(14, 4), colors::kMenuDisabled);  // F2
            EXPECT_EQ(Screen.Attr(3, 3), colors::kMenuHot);        // Open stays enabled
            // The highlight reaches a disabled item, but Enter does nothing.
            Screen.PushKeys({kbDown, kbDown, kbEnter});
        },
        [&] {
            EXPECT_EQ(HighlightedItem(), "Save       F2");
            EXPECT_EQ(Screen.Attr(3, 4), colors::kMenuSelectedDisabled);
            EXPECT_EQ(Screen.Attr(2, 4), colors::kMenuSelectedDisabled);
            // Its hot letter, its shortcut and a click do nothing either.
            Screen.PushKeys({'a', kbF(2)});
            Screen.PushClick({5, 6});
        },
        [&] {
            EXPECT_TRUE(Screen.Shows("Change dir"));
            EXPECT_EQ(HighlightedItem(), "Save all");
            // Closed, the shortcut still does nothing.
            Screen.PushKeys({kbEsc, kbEsc, kbF(2)});
        },
    });
    EXPECT_EQ(Highlighted(0), "");
    EXPECT_TRUE(Received().empty());
}

TEST_F(MenusTest, F10HighlightsTheFirstEnabledItem) {
    Disable({cmNew});
    Start();
    Screen.PushKeys({kbF(10)});
    Run({
        [&] {
            EXPECT_EQ(HighlightedItem(), "Open...    F3");
            Screen.PushKey(kbUp);  // but the keys still reach the disabled item
        },
    });
    EXPECT_EQ(HighlightedItem(), "New");
}

TEST_F(MenusTest, MenusRedrawWhenTheCommandSetChanges) {
    // The program's idle time tells the views; any event gives it a turn.
    const TEvent idle = TEvent::MouseAt(evMouseMove, {60, 20}, 0);
    Start();
    Screen.PushKey(kbF(10));
    Run({
        [&] {
            EXPECT_EQ(Screen.Attr(3, 3), colors::kMenuHot);
            Disable({cmOpen, cmDosShell});
            Screen.Push(idle);
        },
        [&] {
            EXPECT_EQ(Screen.Attr(3, 3), colors::kMenuDisabled);
            EXPECT_EQ(Screen.Attr(3, 9), colors::kMenuDisabled);
            TView::EnableCommand(cmOpen);
            Screen.Push(idle);
        },
    });
    EXPECT_EQ(Screen.Attr(3, 3), colors::kMenuHot);
    EXPECT_EQ(Screen.Attr(3, 9), colors::kMenuDisabled);
}

TEST_F(MenusTest, ShortcutKeysChooseTheirCommandWithoutOpeningTheMenu) {
    struct Case {
        TKeyCode Key;
        uint16_t Command;
    };
    const Case cases[] = {
        {kbF(3), cmOpen},        {kbF(2), cmSave},      {kbAlt('X'), cmQuit},
        {kbAltF(3), cmClose},    {kbF(5), cmZoom},      {kbCtrlF(5), cmResize},
        {kbF(6), cmNext},        {kbShiftF(6), cmPrev}, {kbF(1), cmAbout},
        {kbF(9), cmBasDecode},
    };
    for (const Case& c : cases) {
        Start();
        Screen.PushKey(c.Key);
        Run();
        EXPECT_EQ(Received(), std::vector<uint16_t>{c.Command}) << "key " << c.Key;
        EXPECT_EQ(Highlighted(0), "");
    }
    // With the menu open a shortcut closes it and sends its command.
    Start();
    Screen.PushKeys({kbF(10), kbRight, kbF(1)});
    Run();
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmAbout});
    EXPECT_EQ(Highlighted(0), "");
    EXPECT_FALSE(Screen.Shows("Raw recode"));
}

TEST_F(MenusTest, DisabledShortcutsDoNothing) {
    Disable({cmOpen, cmQuit});
    Start();
    Screen.PushKeys({kbF(3), kbAlt('X'), kbF(10), kbF(3)});
    Run();
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(HighlightedItem(), "New");  // the open menu stays open
}

TEST_F(MenusTest, ClickOnATitleOpensItsBoxAndAClickOnAnItemChoosesIt) {
    Start();
    Screen.PushClick({10, 0});
    Run({
        [&] {
            EXPECT_EQ(Highlighted(0), "Decode");
            EXPECT_EQ(Screen.Text(7, 1, 1), "┌");
            EXPECT_TRUE(Screen.Shows("Phase 1 decode"));
            // Pressing on an item highlights it; the command goes on release.
            Screen.Push(Mouse(evMouseDown, {10, 3}));
        },
        [&] {
            EXPECT_EQ(HighlightedItem(), "Phase 1 decode");
            EXPECT_TRUE(Received().empty());
            Screen.Push(Mouse(evMouseUp, {10, 3}));
        },
    });
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmPhase1Decode});
    EXPECT_FALSE(Screen.Shows("Phase 1 decode"));
    EXPECT_EQ(Highlighted(0), "");
}

TEST_F(MenusTest, DraggingFromATitleHighlightsItemsAndReleaseChooses) {
    Start();
    Screen.Push(Mouse(evMouseDown, {3, 0}));
    Screen.Push(Mouse(evMouseMove, {5, 2}));
    Screen.Push(Mouse(evMouseMove, {5, 4}));
    Run({
        [&] {
            EXPECT_EQ(HighlightedItem(), "Save       F2");
            // Along the bar, the box follows the title under the mouse.
            Screen.Push(Mouse(evMouseMove, {26, 0}));
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "Window");
            EXPECT_FALSE(Screen.Shows("Change dir"));
            EXPECT_TRUE(Screen.Shows("Cascade"));
            Screen.Push(Mouse(evMouseMove, {27, 7}));  // Zoom
            Screen.Push(Mouse(evMouseUp, {27, 7}));
        },
    });
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmZoom});
}

TEST_F(MenusTest, ClicksThatLeaveTheMenu) {
    struct Case {
        const char* Name;
        TPoint Where;
    };
    const Case cases[] = {
        {"the desktop", {50, 12}},
        {"the open title", {3, 0}},
        {"the bar beside the titles", {60, 0}},
    };
    for (const Case& c : cases) {
        Start();
        Screen.PushClick({3, 0});
        Screen.PushClick(c.Where);
        Run();
        EXPECT_FALSE(Screen.Shows("Change dir")) << c.Name;
        EXPECT_EQ(Highlighted(0), "") << c.Name;
        EXPECT_TRUE(Received().empty()) << c.Name;
        EXPECT_TRUE(App->Probe->GetState(sfFocused)) << c.Name;
    }
    // A click on the frame or a separator keeps the box open and chooses nothing; a click
    // on another title switches boxes.
    Start();
    Screen.PushClick({3, 0});
    Screen.PushClick({5, 7});
    Screen.PushClick({1, 3});
    Run({
        [&] {
            EXPECT_TRUE(Screen.Shows("Change dir"));
            Screen.PushClick({34, 0});
        },
    });
    EXPECT_EQ(Highlighted(0), "Help");
    EXPECT_TRUE(Screen.Shows("About..."));
    EXPECT_TRUE(Received().empty());
}

TEST_F(MenusTest, SubmenusOpenBesideTheirItem) {
    Start();
    Screen.PushKeys({kbAlt('O'), kbEnter});
    Run({
        [&] {
            // Options' box at column 15; Colors' box beside it, level with its item.
            EXPECT_EQ(Screen.Text(15, 2, 13), "│ Colors  ► │");
            EXPECT_EQ(Screen.Text(28, 2, 10), "┌────────┐");
            EXPECT_EQ(Screen.Text(28, 3, 10), "│ Mono   │");
            EXPECT_EQ(Highlighted(2), "Colors  ►");
            EXPECT_EQ(Highlighted(3), "Mono");
            Screen.PushKeys({kbDown, kbEnter});
        },
    });
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmColor});
    EXPECT_FALSE(Screen.Shows("Mono"));

    struct Case {
        std::vector<TKeyCode> Keys;
        bool NestedOpen;
        std::string Title;
    };
    const Case cases[] = {
        {{kbAlt('O'), kbRight}, true, "Options"},       // Right opens a submenu
        {{kbAlt('O'), 'c', kbEsc}, false, "Options"},   // Esc closes just the nested box
        {{kbAlt('O'), 'c', kbLeft}, false, "Options"},  // and so does Left
        {{kbAlt('O'), 'c', kbRight}, false, "Window"},  // Right goes on to the next title
        {{kbAlt('O'), 'c', kbAlt('F')}, false, "File"},
    };
    for (const Case& c : cases) {
        Start();
        for (TKeyCode key : c.Keys) Screen.PushKey(key);
        Run();
        EXPECT_EQ(Screen.Shows("Mono"), c.NestedOpen) << c.Keys.size();
        EXPECT_EQ(Highlighted(0), c.Title) << c.Keys.size();
    }
    // A click on an item of the nested box chooses it.
    Start();
    Screen.PushKeys({kbAlt('O'), 'c'});
    Screen.PushClick({30, 3});
    Run();
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmMono});
}

TEST_F(MenusTest, TheStatusLinesF10AndCommandsWhileOpen) {
    Start(true);
    // F10 arrives as cmMenu from the status line's hidden key; again, it leaves the menu.
    Screen.PushKey(kbF(10));
    Run({
        [&] {
            EXPECT_EQ(HighlightedItem(), "New");
            Screen.PushKey(kbF(10));
        },
        [&] {
            EXPECT_EQ(Highlighted(0), "");
            // A command that comes while the menu is open closes it and goes on afterwards.
            Screen.PushKeys({kbAlt('W'), kbDown, kbF(6)});
        },
        [&] {
            EXPECT_EQ(Received(), std::vector<uint16_t>{cmNext});
            EXPECT_EQ(Highlighted(0), "");
            EXPECT_FALSE(Screen.Shows("Cascade"));
            // The menu also opens for a cmMenu put by anyone; it comes after the event
            // that is being read now.
            App->PutEvent(TEvent::Command(cmMenu));
            Screen.Push(TEvent::MouseAt(evMouseMove, {60, 20}, 0));
            Screen.PushKey(kbDown);
        },
    });
    EXPECT_EQ(HighlightedItem(), "Open...    F3");
    EXPECT_EQ(Received(), std::vector<uint16_t>{cmNext});
}

TEST(StandardMenuItems, FileAndWindowLists) {
    struct Expected {
        const char* Name;
        uint16_t Command;
        TKeyCode Key;
        const char* Param;
    };
    auto check = [](const std::vector<TMenuItem>& items, const std::vector<Expected>& expected) {
        ASSERT_EQ(items.size(), expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].Name, expected[i].Name) << i;
            EXPECT_EQ(items[i].Command, expected[i].Command) << i;
            EXPECT_EQ(items[i].KeyCode, expected[i].Key) << i;
            EXPECT_EQ(items[i].Param, expected[i].Param) << i;
            EXPECT_TRUE(items[i].SubMenu.empty()) << i;
        }
    };
    check(StandardFileItems(), {
                                   {"~N~ew", cmNew, kbNoKey, ""},
                                   {"~O~pen...", cmOpen, kbF(3), "F3"},
                                   {"~S~ave", cmSave, kbF(2), "F2"},
                                   {"S~a~ve as...", cmSaveAs, kbNoKey, ""},
                                   {"Save a~l~l", cmSaveAll, kbNoKey, ""},
                                   {"", 0, kbNoKey, ""},
                                   {"~C~hange dir...", cmChDir, kbNoKey, ""},
                                   {"~D~OS shell", cmDosShell, kbNoKey, ""},
                                   {"E~x~it", cmQuit, kbAlt('X'), "Alt+X"},
                               });
    check(StandardWindowItems(), {
                                     {"~T~ile", cmTile, kbNoKey, ""},
                                     {"C~a~scade", cmCascade, kbNoKey, ""},
                                     {"Cl~o~se all", cmCloseAll, kbNoKey, ""},
                                     {"", 0, kbNoKey, ""},
                                     {"~S~ize/Move", cmResize, kbCtrlF(5), "Ctrl+F5"},
                                     {"~Z~oom", cmZoom, kbF(5), "F5"},
                                     {"~N~ext", cmNext, kbF(6), "F6"},
                                     {"~P~revious", cmPrev, kbShiftF(6), "Shift+F6"},
                                     {"~C~lose", cmClose, kbAltF(3), "Alt+F3"},
                                 });
    EXPECT_TRUE(StandardFileItems()[5].IsSeparator());
    EXPECT_FALSE(StandardFileItems()[5].IsSubMenu());
}

}  // namespace
