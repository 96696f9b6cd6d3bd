// Scroll bars and scrollers on the in-memory screen: the bar's drawing for values and
// ranges, its parameters and the cmScrollBarChanged broadcast, arrows, paging, thumb
// dragging and the wheel by mouse, its keys, and a scroller that follows its bars.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "geometry_printers.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/memory_screen.h"
#include "tv/scroll_bar.h"
#include "tv/scroller.h"
#include "tv/window.h"
#include "tv/window_colors.h"

namespace {

std::string Rep(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

class TScrollTestApp : public TApplication {
public:
    explicit TScrollTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

// Notes the scroll bar broadcasts that reach its owner, with the value at that moment.
class TBarListener : public TView {
public:
    explicit TBarListener(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }
    void Draw() override {}
    void HandleEvent(TEvent& event) override {
        if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged) {
            auto bar = static_cast<TScrollBar*>(event.Message.InfoPtr);
            Changes.emplace_back(bar, bar->Value);
        }
    }
    std::vector<std::pair<TScrollBar*, int>> Changes;
};

// A scroller that shows its Delta and counts its drawings.
class TCountingScroller : public TScroller {
public:
    using TScroller::TScroller;
    void Draw() override {
        TScroller::Draw();
        WriteStr(0, 0, std::to_string(Delta.X) + "," + std::to_string(Delta.Y),
                 ColorsAround(this).Interior);
        ++Draws;
    }
    int Draws = 0;
};

// A scroller that takes the down arrow itself.
class TDownTakingScroller : public TScroller {
public:
    using TScroller::TScroller;
    void HandleEvent(TEvent& event) override {
        TScroller::HandleEvent(event);
        if (event.What == evKeyDown && event.Key.Code == kbDown) {
            ++DownsTaken;
            ClearEvent(event);
        }
    }
    int DownsTaken = 0;
};

class TvScrollBarTest : public ::testing::Test {
protected:
    TMemoryScreen Screen{{80, 25}};
    TScrollTestApp App{Screen};
    // 40 × 14 at the desktop's top left: the vertical bar is 12 long, the horizontal 36.
    TWindow* Window = nullptr;
    TScrollBar* Vertical = nullptr;
    TScrollBar* Horizontal = nullptr;
    TBarListener* Listener = nullptr;

    void SetUp() override {
        Window = new TWindow(TRect(0, 0, 40, 14), "Bars", wnNoNumber);
        Vertical = Window->StandardScrollBar(sbVertical | sbHandleKeyboard);
        Horizontal = Window->StandardScrollBar(sbHorizontal);
        Listener = new TBarListener(TRect(1, 1, 2, 2));
        Window->Insert(Listener);
        App.DeskTop->Insert(Window);
    }

    void Run() {
        try {
            App.Run();
        } catch (const TScriptEnd&) {
        }
    }

    // The bar's cells as they stand on the screen, from the top or the left.
    std::string BarText(const TScrollBar* bar) const {
        std::string text;
        TPoint at = bar->MakeGlobal({0, 0});
        if (bar->Size.X == 1) {
            for (int y = 0; y < bar->Size.Y; ++y) text += Screen.Text(at.X, at.Y + y, 1);
        } else {
            text = Screen.Text(at.X, at.Y, bar->Size.X);
        }
        return text;
    }

    static std::string WithThumb(bool vertical, int length, int thumb) {
        return std::string(vertical ? "▲" : "◄") + Rep("▒", thumb - 1) + "■" +
               Rep("▒", length - 2 - thumb) + (vertical ? "▼" : "►");
    }

    TPoint At(const TView* view, int x, int y) const { return view->MakeGlobal({x, y}); }

    void PushPress(TPoint where, int repeats = 0) {
        Screen.Push(TEvent::MouseAt(evMouseDown, where));
        for (int i = 0; i < repeats; ++i) Screen.Push(TEvent::MouseAt(evMouseAuto, where));
        Screen.Push(TEvent::MouseAt(evMouseUp, where, 0));
    }

    void PushWheel(TPoint where, int8_t wheel) {
        TEvent event = TEvent::MouseAt(evMouseWheel, where, 0);
        event.Mouse.Wheel = wheel;
        Screen.Push(event);
    }
};

TEST_F(TvScrollBarTest, ThumbStandsWhereValueAndRangePutIt) {
    struct Case {
        int value, min, max;
        int thumb;  // 0: no thumb
    };
    // A vertical bar of 12 cells has a track of 10.
    const std::vector<Case> vertical = {
        {0, 0, 0, 0}, {0, 0, 100, 1}, {100, 0, 100, 10}, {50, 0, 100, 6},  {1, 1, 200, 1},
        {5, 0, 9, 6}, {1, 0, 1, 10},  {0, 0, 1, 1},      {-7, -10, -4, 6}, {6, 5, 5, 0},
    };
    for (const Case& c : vertical) {
        Vertical->SetParams(c.value, c.min, c.max, 1, 1);
        std::string expected = c.thumb ? WithThumb(true, 12, c.thumb) : "▲" + Rep("▓", 10) + "▼";
        EXPECT_EQ(BarText(Vertical), expected) << c.value << " in " << c.min << ".." << c.max;
    }
    // A horizontal one of 36 cells, a track of 34.
    const std::vector<Case> horizontal = {
        {17, 0, 34, 18}, {0, 0, 1000, 1}, {999, 0, 1000, 34}, {3, 3, 3, 0}};
    for (const Case& c : horizontal) {
        Horizontal->SetParams(c.value, c.min, c.max, 1, 1);
        std::string expected = c.thumb ? WithThumb(false, 36, c.thumb) : "◄" + Rep("▓", 34) + "►";
        EXPECT_EQ(BarText(Horizontal), expected) << c.value << " in " << c.min << ".." << c.max;
    }
    TPoint top = At(Vertical, 0, 0);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(Screen.Attr(top.X, top.Y + y), colors::kBlueScrollBar) << y;
}

TEST_F(TvScrollBarTest, BarsTakeTheColoursOfTheirWindow) {
    Window->Palette = wpGrayWindow;
    Vertical->SetParams(3, 0, 10, 1, 1);
    TPoint top = At(Vertical, 0, 0);
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(Screen.Attr(top.X, top.Y + y), colors::kGrayScrollBar) << y;
}

TEST_F(TvScrollBarTest, ParametersAreClampedAndChangesAnnounced) {
    Vertical->SetParams(10, 0, 100, 10, 1);
    Listener->Changes.clear();
    struct Case {
        std::string what;
        void (*change)(TScrollBar&);
        int value, min, max, pgStep, arStep;
        bool announced, redrawn;
    };
    const std::vector<Case> cases = {
        {"same value", [](TScrollBar& b) { b.SetValue(10); }, 10, 0, 100, 10, 1, false, false},
        {"above the range", [](TScrollBar& b) { b.SetValue(150); }, 100, 0, 100, 10, 1, true, true},
        {"below the range", [](TScrollBar& b) { b.SetValue(-3); }, 0, 0, 100, 10, 1, true, true},
        {"range without the value", [](TScrollBar& b) { b.SetRange(20, 200); }, 20, 20, 200, 10, 1,
         true, true},
        {"range keeping the value", [](TScrollBar& b) { b.SetRange(0, 50); }, 20, 0, 50, 10, 1,
         false, true},
        {"maximum below minimum", [](TScrollBar& b) { b.SetRange(30, 10); }, 30, 30, 30, 10, 1,
         true, true},
        {"steps only", [](TScrollBar& b) { b.SetStep(5, 2); }, 30, 30, 30, 5, 2, false, false},
        {"all at once", [](TScrollBar& b) { b.SetParams(7, 0, 9, 3, 1); }, 7, 0, 9, 3, 1, true,
         true},
    };
    for (const Case& c : cases) {
        Listener->Changes.clear();
        int flushes = Screen.Flushes;
        c.change(*Vertical);
        EXPECT_EQ(Vertical->Value, c.value) << c.what;
        EXPECT_EQ(Vertical->Min, c.min) << c.what;
        EXPECT_EQ(Vertical->Max, c.max) << c.what;
        EXPECT_EQ(Vertical->PgStep, c.pgStep) << c.what;
        EXPECT_EQ(Vertical->ArStep, c.arStep) << c.what;
        if (c.announced) {
            ASSERT_EQ(Listener->Changes.size(), 1u) << c.what;
            EXPECT_EQ(Listener->Changes[0], std::make_pair(Vertical, c.value)) << c.what;
        } else {
            EXPECT_TRUE(Listener->Changes.empty()) << c.what;
        }
        EXPECT_EQ(Screen.Flushes != flushes, c.redrawn) << c.what;
    }
}

TEST_F(TvScrollBarTest, ArrowsStepAndRepeatWhileHeld) {
    Vertical->SetParams(0, 0, 100, 10, 2);
    PushPress(At(Vertical, 0, 11));
    Run();
    EXPECT_EQ(Vertical->Value, 2);
    PushPress(At(Vertical, 0, 11), 3);
    Run();
    EXPECT_EQ(Vertical->Value, 10);
    PushPress(At(Vertical, 0, 0), 1);
    Run();
    EXPECT_EQ(Vertical->Value, 6);
    // A repeat that finds the mouse off the arrow does not step.
    Screen.Push(TEvent::MouseAt(evMouseDown, At(Vertical, 0, 11)));
    Screen.Push(TEvent::MouseAt(evMouseAuto, At(Vertical, 0, 8)));
    Screen.Push(TEvent::MouseAt(evMouseUp, At(Vertical, 0, 8), 0));
    Run();
    EXPECT_EQ(Vertical->Value, 8);
    // At the end of the range nothing moves and nothing is announced.
    Vertical->SetValue(0);
    Listener->Changes.clear();
    PushPress(At(Vertical, 0, 0), 2);
    Run();
    EXPECT_EQ(Vertical->Value, 0);
    EXPECT_TRUE(Listener->Changes.empty());

    Horizontal->SetParams(5, 0, 10, 4, 1);
    PushPress(At(Horizontal, 35, 0));
    PushPress(At(Horizontal, 0, 0), 2);
    Run();
    EXPECT_EQ(Horizontal->Value, 3);
}

TEST_F(TvScrollBarTest, TrackPagesUntilTheThumbReachesTheMouse) {
    Vertical->SetParams(0, 0, 100, 10, 1);
    // Row 4 is reached by the thumb at 30; the repeats after that do nothing.
    PushPress(At(Vertical, 0, 4), 6);
    Run();
    EXPECT_EQ(Vertical->Value, 30);
    EXPECT_EQ(BarText(Vertical), WithThumb(true, 12, 4));
    Vertical->SetValue(100);
    PushPress(At(Vertical, 0, 3));
    Run();
    EXPECT_EQ(Vertical->Value, 90);
    Horizontal->SetParams(0, 0, 100, 25, 1);
    PushPress(At(Horizontal, 30, 0));
    Run();
    EXPECT_EQ(Horizontal->Value, 25);
}

TEST_F(TvScrollBarTest, DraggedThumbFollowsTheMouse) {
    Vertical->SetParams(0, 0, 100, 10, 1);
    Screen.Push(TEvent::MouseAt(evMouseDown, At(Vertical, 0, 1)));
    Screen.Push(TEvent::MouseAt(evMouseMove, At(Vertical, 0, 5)));
    bool checked = false;
    Screen.OnEmpty = [&] {
        if (checked) return false;
        checked = true;
        // Live: the value follows before the button is let go.
        EXPECT_EQ(Vertical->Value, 44);
        EXPECT_EQ(BarText(Vertical), WithThumb(true, 12, 5));
        Screen.Push(TEvent::MouseAt(evMouseMove, At(Vertical, 0, 12)));  // past the end: clamped
        Screen.Push(TEvent::MouseAt(evMouseUp, At(Vertical, 0, 12), 0));
        return true;
    };
    Run();
    Screen.OnEmpty = nullptr;
    EXPECT_TRUE(checked);
    EXPECT_EQ(Vertical->Value, 100);

    // Released far beside the bar, the thumb goes back.
    Screen.Push(TEvent::MouseAt(evMouseDown, At(Vertical, 0, 10)));
    Screen.Push(TEvent::MouseAt(evMouseMove, At(Vertical, 0, 3)));
    Screen.Push(TEvent::MouseAt(evMouseUp, At(Vertical, -6, 3), 0));
    Run();
    EXPECT_EQ(Vertical->Value, 100);

    // A click on the thumb that does not move it keeps a value the thumb only rounds to.
    Vertical->SetValue(3);
    PushPress(At(Vertical, 0, 1));
    Run();
    EXPECT_EQ(Vertical->Value, 3);

    Horizontal->SetParams(0, 0, 33, 1, 1);
    Screen.Push(TEvent::MouseAt(evMouseDown, At(Horizontal, 1, 0)));
    Screen.Push(TEvent::MouseAt(evMouseUp, At(Horizontal, 11, 0), 0));
    Run();
    EXPECT_EQ(Horizontal->Value, 10);
}

TEST_F(TvScrollBarTest, WheelStepsThreeArrowSteps) {
    Vertical->SetParams(20, 0, 100, 10, 2);
    PushWheel(At(Vertical, 0, 5), mwDown);
    Run();
    EXPECT_EQ(Vertical->Value, 26);
    PushWheel(At(Vertical, 0, 5), mwUp);
    PushWheel(At(Vertical, 0, 5), mwUp);
    Run();
    EXPECT_EQ(Vertical->Value, 14);
}

TEST_F(TvScrollBarTest, KeysMoveABarThatTakesTheKeyboard) {
    struct Case {
        bool vertical;
        TKeyCode key;
        int value;  // from 50 in 0..100, page 10, arrow 1; -1: not taken
    };
    const std::vector<Case> cases = {
        {true, kbUp, 49},        {true, kbDown, 51},       {true, kbPgUp, 40},
        {true, kbPgDn, 60},      {true, kbCtrlPgUp, 0},    {true, kbCtrlPgDn, 100},
        {true, kbHome, 0},       {true, kbEnd, 100},       {true, kbLeft, -1},
        {true, 'a', -1},         {false, kbLeft, 49},      {false, kbRight, 51},
        {false, kbCtrlLeft, 40}, {false, kbCtrlRight, 60}, {false, kbHome, 0},
        {false, kbEnd, 100},     {false, kbUp, -1},        {false, kbPgDn, -1},
    };
    for (const Case& c : cases) {
        TScrollBar* bar = c.vertical ? Vertical : Horizontal;
        bar->HandleKeyboard = true;
        bar->SetParams(50, 0, 100, 10, 1);
        TEvent event = TEvent::KeyDown(c.key);
        bar->HandleEvent(event);
        EXPECT_EQ(bar->Value, c.value < 0 ? 50 : c.value) << c.vertical << " " << c.key;
        EXPECT_EQ(event.What, c.value < 0 ? evKeyDown : evNothing) << c.vertical << " " << c.key;
    }
    Horizontal->HandleKeyboard = false;
    TEvent event = TEvent::KeyDown(kbRight);
    Horizontal->HandleEvent(event);
    EXPECT_EQ(Horizontal->Value, 50);
    EXPECT_EQ(event.What, evKeyDown);
}

TEST_F(TvScrollBarTest, BarHearsTheKeysTheFocusedViewLeaves) {
    auto scroller = new TDownTakingScroller(TRect(1, 1, 39, 13), Horizontal, Vertical);
    Window->Insert(scroller);
    scroller->SetLimit(38, 100);
    ASSERT_EQ(Window->Current, scroller);
    Screen.PushKeys({kbDown, kbDown, kbPgDn, kbUp});
    Run();
    EXPECT_EQ(scroller->DownsTaken, 2);
    EXPECT_EQ(Vertical->Value, 10);  // a page of 11, then one back
    EXPECT_EQ(scroller->Delta, (TPoint{0, 10}));
    // The horizontal bar does not take the keyboard.
    Screen.PushKeys({kbRight, kbEnd});
    Run();
    EXPECT_EQ(Horizontal->Value, 0);
    EXPECT_EQ(Vertical->Value, 88);
}

TEST_F(TvScrollBarTest, ScrollerFollowsItsBarsAndSetsTheirRanges) {
    auto scroller = new TCountingScroller(TRect(1, 1, 39, 13), Horizontal, Vertical);
    Window->Insert(scroller);
    scroller->SetLimit(100, 50);
    EXPECT_EQ(Vertical->Max, 50 - 12);
    EXPECT_EQ(Vertical->PgStep, 11);
    EXPECT_EQ(Horizontal->Max, 100 - 38);
    EXPECT_EQ(Horizontal->PgStep, 37);
    EXPECT_EQ(scroller->Limit, (TPoint{100, 50}));

    int draws = scroller->Draws;
    Vertical->SetValue(7);
    EXPECT_EQ(scroller->Delta, (TPoint{0, 7}));
    EXPECT_EQ(scroller->Draws, draws + 1);
    EXPECT_EQ(Screen.Text(1, 2, 4), "0,7 ");
    EXPECT_EQ(Screen.Attr(5, 2), colors::kBlueInterior);

    draws = scroller->Draws;
    scroller->ScrollTo(5, 9);
    EXPECT_EQ(scroller->Delta, (TPoint{5, 9}));
    EXPECT_EQ(Horizontal->Value, 5);
    EXPECT_EQ(Vertical->Value, 9);
    EXPECT_EQ(scroller->Draws, draws + 1);  // both bars moved, one drawing
    EXPECT_EQ(Screen.Text(1, 2, 4), "5,9 ");

    scroller->ScrollTo(500, -4);
    EXPECT_EQ(scroller->Delta, (TPoint{62, 0}));

    // A bar that is not its own does not move it.
    auto stranger = new TScrollBar(TRect(0, 5, 1, 9));
    Window->Insert(stranger);
    stranger->SetParams(3, 0, 10, 1, 1);
    EXPECT_EQ(scroller->Delta, (TPoint{62, 0}));

    // The wheel over the view turns its vertical bar.
    PushWheel(At(scroller, 10, 5), mwDown);
    Run();
    EXPECT_EQ(Vertical->Value, 3);
    EXPECT_EQ(scroller->Delta, (TPoint{62, 3}));
}

TEST_F(TvScrollBarTest, ScrollerRangesFollowItsSize) {
    auto scroller = new TCountingScroller(TRect(1, 1, 39, 13), Horizontal, Vertical);
    scroller->GrowMode = gfGrowHiX | gfGrowHiY;
    Window->Insert(scroller);
    scroller->SetLimit(100, 50);
    scroller->ScrollTo(60, 30);
    Window->Zoom();  // 80 × 23: the scroller becomes 78 × 21
    EXPECT_EQ(scroller->Size, (TPoint{78, 21}));
    EXPECT_EQ(Horizontal->Max, 22);
    EXPECT_EQ(Vertical->Max, 29);
    EXPECT_EQ(Vertical->PgStep, 20);
    EXPECT_EQ(scroller->Delta, (TPoint{22, 29}));
    EXPECT_EQ(Screen.Text(1, 2, 5), "22,29");
}

TEST_F(TvScrollBarTest, ScrollerShowsItsBarsOnlyWhileItsWindowIsActive) {
    auto scroller = new TScroller(TRect(1, 1, 39, 13), Horizontal, Vertical);
    Window->Insert(scroller);
    scroller->SetLimit(100, 50);
    ASSERT_TRUE(Vertical->GetState(sfVisible));
    TPoint top = At(Vertical, 0, 0);
    EXPECT_EQ(Screen.Text(top.X, top.Y, 1), "▲");

    auto other = new TWindow(TRect(50, 10, 75, 20), "Other", wnNoNumber);
    App.DeskTop->Insert(other);
    EXPECT_FALSE(Vertical->GetState(sfVisible));
    EXPECT_FALSE(Horizontal->GetState(sfVisible));
    EXPECT_EQ(Screen.Text(top.X, top.Y, 1), "│");
    EXPECT_EQ(Screen.Text(2, 14, 5), "─────");

    Window->Select();
    EXPECT_TRUE(Vertical->GetState(sfVisible));
    EXPECT_EQ(Screen.Text(top.X, top.Y, 1), "▲");
    EXPECT_EQ(Screen.Text(2, 14, 1), "◄");
}

}  // namespace
