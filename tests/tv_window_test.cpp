// Windows on the in-memory screen: the frame, its title and icons in both states, the
// palettes, closing, zooming, moving and resizing by mouse and keyboard as the flags
// allow, the standard scroll bars, shadows and clipping at the desktop's edges, the window
// commands that follow the windows, and layouts that come back whole after any screen size.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry_printers.h"
#include "program_script.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/frame.h"
#include "tv/memory_screen.h"
#include "tv/menu_bar.h"
#include "tv/menu_item.h"
#include "tv/scroll_bar.h"
#include "tv/scroller.h"
#include "tv/status_line.h"
#include "tv/window.h"
#include "tv/window_colors.h"

namespace {

std::string Rep(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// A program with only the desktop (rows 1 to 23); it notes every command it routes.
class TWindowTestApp : public TApplication {
public:
    explicit TWindowTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }

    void HandleEvent(TEvent& event) override {
        if (event.What == evCommand)
            Seen.emplace_back(event.Message.Command, event.Message.InfoPtr);
        TApplication::HandleEvent(event);
    }

    std::vector<std::pair<uint16_t, void*>> Seen;
};

// A window that refuses to be closed.
class TStubbornWindow : public TWindow {
public:
    using TWindow::TWindow;
    bool Valid(uint16_t command) override { return command != cmClose; }
};

class TvWindowTest : public ::testing::Test {
public:  // the scripts of a table reach these through a reference
    TMemoryScreen Screen{{80, 25}};
    TWindowTestApp App{Screen};

    // A window on the desktop, at desktop coordinates.
    TWindow* Open(TRect bounds, std::string title = "Window",
                  uint8_t flags = wfMove | wfGrow | wfClose | wfZoom, short number = wnNoNumber) {
        auto window = new TWindow(bounds, std::move(title), number);
        window->Flags = flags;
        App.DeskTop->Insert(window);
        return window;
    }

    bool OnDesktop(const TView* view) const {
        const auto& views = App.DeskTop->Children();
        return std::find(views.begin(), views.end(), view) != views.end();
    }

    void Run() {
        try {
            App.Run();
        } catch (const TScriptEnd&) {
        }
    }

    // The top or bottom line of a window as it stands on the screen.
    std::string Line(const TView* view, int y) const {
        TPoint at = view->MakeGlobal({0, y});
        return Screen.Text(at.X, at.Y, view->Size.X);
    }
    uint8_t AttrIn(const TView* view, int x, int y) const {
        TPoint at = view->MakeGlobal({x, y});
        return Screen.Attr(at.X, at.Y);
    }
    TPoint At(const TView* view, int x, int y) const { return view->MakeGlobal({x, y}); }

    void PushDrag(TPoint from, TPoint to) {
        Screen.Push(TEvent::MouseAt(evMouseDown, from));
        Screen.Push(TEvent::MouseAt(evMouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2}));
        Screen.Push(TEvent::MouseAt(evMouseMove, to));
        Screen.Push(TEvent::MouseAt(evMouseUp, to, 0));
    }
};

TEST_F(TvWindowTest, ActiveFrameIsDoubleWithIconsAndPassiveFrameSingleWithout) {
    TWindow* back = Open(TRect(0, 0, 30, 10), "Alpha");
    TWindow* front = Open(TRect(10, 5, 50, 15), "Beta");
    ASSERT_TRUE(front->GetState(sfActive));
    ASSERT_FALSE(back->GetState(sfActive));

    EXPECT_EQ(Line(front, 0), "╔═[■]" + Rep("═", 12) + " Beta " + Rep("═", 12) + "[↑]═╗");
    EXPECT_EQ(Line(front, 4), "║" + Rep(" ", 38) + "║");
    EXPECT_EQ(Line(front, 9), "╚" + Rep("═", 37) + "─┘");
    EXPECT_EQ(AttrIn(front, 0, 0), colors::kBlueFrame);
    EXPECT_EQ(AttrIn(front, 2, 0), colors::kBlueFrame);       // [
    EXPECT_EQ(AttrIn(front, 3, 0), colors::kBlueFrameIcon);   // ■
    EXPECT_EQ(AttrIn(front, 18, 0), colors::kBlueFrame);      // the title
    EXPECT_EQ(AttrIn(front, 36, 0), colors::kBlueFrameIcon);  // ↑
    EXPECT_EQ(AttrIn(front, 38, 9), colors::kBlueFrameIcon);  // ─┘
    EXPECT_EQ(AttrIn(front, 39, 9), colors::kBlueFrameIcon);
    EXPECT_EQ(AttrIn(front, 0, 9), colors::kBlueFrame);
    EXPECT_EQ(AttrIn(front, 5, 4), colors::kBlueInterior);

    EXPECT_EQ(Line(back, 0), "┌" + Rep("─", 10) + " Alpha " + Rep("─", 11) + "┐");
    EXPECT_EQ(Screen.Text(0, 1 + 9, 10), "└─────────");  // the rest lies under the front window
    for (int x : {0, 3, 12, 29}) EXPECT_EQ(AttrIn(back, x, 0), colors::kBlueFramePassive) << x;

    // Selecting the back window swaps the two looks.
    back->Select();
    EXPECT_EQ(Line(back, 0), "╔═[■]" + Rep("═", 6) + " Alpha " + Rep("═", 7) + "[↑]═╗");
    EXPECT_EQ(Line(back, 9), "╚" + Rep("═", 27) + "─┘");
    // Of the front window's top line, what the back window leaves uncovered.
    EXPECT_EQ(Screen.Text(33, 1 + 5, 17), Rep("─", 16) + "┐");
    EXPECT_EQ(Screen.Attr(45, 1 + 5), colors::kBlueFramePassive);
}

TEST_F(TvWindowTest, TitleIsCentredAndCutAndNumberShowsBesideTheIcons) {
    struct Case {
        int width;
        std::string title;
        short number;
        uint8_t flags;
        std::string top;
    };
    const uint8_t all = wfMove | wfGrow | wfClose | wfZoom;
    const std::vector<Case> cases = {
        {20, "Hi", wnNoNumber, all, "╔═[■]═══ Hi ═══[↑]═╗"},
        {21, "Hi", wnNoNumber, all, "╔═[■]═══ Hi ════[↑]═╗"},
        // Eight characters fit in twenty columns, a blank between them and each icon;
        // without icons ten do.
        {20, "A very long title", wnNoNumber, all, "╔═[■] A very l [↑]═╗"},
        {20, "A very long title", wnNoNumber, wfClose, "╔═[■] A very l ════╗"},
        {20, "A very long title", wnNoNumber, wfMove, "╔═══ A very lon ═══╗"},
        {20, "Hi", 3, all, "╔═[■]═══ Hi ═3═[↑]═╗"},
        {20, "Hi", 3, wfClose, "╔═[■]═══ Hi ═════3═╗"},
        {20, "", wnNoNumber, 0, "╔══════════════════╗"},
        {16, "Журнал событий", wnNoNumber, 0, "╔═══ Журнал ═══╗"},
        {12, "Title", wnNoNumber, 0, "╔═══ Ti ═══╗"},
    };
    for (const Case& c : cases) {
        TWindow* window = Open(TRect(2, 2, 2 + c.width, 10), c.title, c.flags, c.number);
        EXPECT_EQ(Line(window, 0), c.top) << c.width << " '" << c.title << "' " << c.number;
        App.DeskTop->Destroy(window);
    }
}

TEST_F(TvWindowTest, PalettesColourFrameIconsAndInterior) {
    struct Case {
        TWindowPalette palette;
        uint8_t frame, passive, icon, interior;
    };
    const std::vector<Case> cases = {
        {wpBlueWindow, 0x1F, 0x17, 0x1A, 0x17},
        {wpCyanWindow, 0x3F, 0x37, 0x3A, 0x30},
        {wpGrayWindow, 0x7F, 0x78, 0x7A, 0x70},
    };
    for (const Case& c : cases) {
        auto window = new TWindow(TRect(0, 0, 30, 8), "P", wnNoNumber);
        window->Palette = c.palette;
        App.DeskTop->Insert(window);
        EXPECT_EQ(&ColorsAround(window), &WindowColors(c.palette));
        EXPECT_EQ(&ColorsAround(window->Frame), &WindowColors(c.palette));
        EXPECT_EQ(AttrIn(window, 0, 0), c.frame) << c.palette;
        EXPECT_EQ(AttrIn(window, 3, 0), c.icon) << c.palette;
        EXPECT_EQ(AttrIn(window, 4, 3), c.interior) << c.palette;
        TWindow* other = Open(TRect(40, 10, 70, 18));
        EXPECT_EQ(AttrIn(window, 0, 0), c.passive) << c.palette;
        EXPECT_EQ(AttrIn(window, 3, 0), c.passive) << c.palette;
        App.DeskTop->Destroy(other);
        App.DeskTop->Destroy(window);
    }
    EXPECT_EQ(&ColorsAround(App.DeskTop), &WindowColors(wpBlueWindow));
}

TEST_F(TvWindowTest, CloseIconClickClosesThroughTheProgram) {
    TWindow* back = Open(TRect(40, 2, 70, 12), "Back");
    TWindow* window = Open(TRect(5, 3, 35, 13), "Front");
    Screen.PushClick(At(window, 3, 0));
    Run();
    EXPECT_FALSE(OnDesktop(window));
    ASSERT_EQ(App.Seen.size(), 1u);
    EXPECT_EQ(App.Seen[0].first, cmClose);
    EXPECT_EQ(App.Seen[0].second, window);
    // What lay beneath shows again, and the other window became the active one.
    EXPECT_EQ(Screen.Text(5, 4, 30), Rep("░", 30));
    EXPECT_EQ(App.DeskTop->Current, back);
    EXPECT_TRUE(back->GetState(sfActive));
    EXPECT_EQ(Line(back, 0).substr(0, 3), "╔");
}

TEST_F(TvWindowTest, CloseIconOnlyCountsWhenReleasedOnIt) {
    TWindow* window = Open(TRect(5, 3, 35, 13));
    PushDrag(At(window, 3, 0), At(window, 12, 0));
    Run();
    EXPECT_TRUE(OnDesktop(window));
    EXPECT_TRUE(App.Seen.empty());
}

TEST_F(TvWindowTest, FirstClickOnAPassiveWindowOnlySelectsIt) {
    TWindow* back = Open(TRect(5, 3, 35, 13), "Back");
    TWindow* front = Open(TRect(40, 3, 70, 13), "Front");
    Screen.PushClick(At(back, 3, 0));
    Run();
    EXPECT_TRUE(OnDesktop(back));
    EXPECT_EQ(App.DeskTop->Current, back);
    EXPECT_FALSE(front->GetState(sfActive));
    Screen.PushClick(At(back, 3, 0));
    Run();
    EXPECT_FALSE(OnDesktop(back));
}

TEST_F(TvWindowTest, CloseCommandIsForTheSelectedWindowOrTheOneItNames) {
    TWindow* back = Open(TRect(5, 3, 35, 13), "Back");
    TWindow* front = Open(TRect(40, 3, 70, 13), "Front");

    // Routed through the program, a plain close reaches the selected window.
    Screen.Push(TEvent::Command(cmClose));
    Run();
    EXPECT_FALSE(OnDesktop(front));
    EXPECT_TRUE(OnDesktop(back));

    TWindow* other = Open(TRect(40, 3, 70, 13), "Other");
    ASSERT_FALSE(back->GetState(sfSelected));
    // Handed straight to a window that is not selected, only a close naming it counts.
    TEvent plain = TEvent::Command(cmClose);
    back->HandleEvent(plain);
    EXPECT_EQ(plain.What, evCommand);
    TEvent forOther = TEvent::Command(cmClose, other);
    back->HandleEvent(forOther);
    EXPECT_EQ(forOther.What, evCommand);
    EXPECT_TRUE(OnDesktop(back));
    TEvent named = TEvent::Command(cmClose, back);
    back->HandleEvent(named);
    EXPECT_EQ(named.What, evNothing);
    EXPECT_FALSE(OnDesktop(back));
    EXPECT_TRUE(OnDesktop(other));
}

TEST_F(TvWindowTest, CloseIsRefusedWithoutTheFlagOrWhenNotValid) {
    TWindow* fixed = Open(TRect(5, 3, 35, 13), "Fixed", wfMove);
    EXPECT_EQ(Line(fixed, 0), "╔" + Rep("═", 10) + " Fixed " + Rep("═", 11) + "╗");  // no icons
    Screen.PushClick(At(fixed, 3, 0));
    Screen.Push(TEvent::Command(cmClose));
    Run();
    EXPECT_TRUE(OnDesktop(fixed));

    auto stubborn = new TStubbornWindow(TRect(40, 3, 70, 13), "Stubborn", wnNoNumber);
    App.DeskTop->Insert(stubborn);
    Screen.PushClick(At(stubborn, 3, 0));
    Screen.Push(TEvent::Command(cmClose));
    Run();
    EXPECT_TRUE(OnDesktop(stubborn));
}

TEST_F(TvWindowTest, CloseInAModalWindowCancelsInstead) {
    TWindow* window = Open(TRect(5, 3, 35, 13));
    window->SetState(sfModal, true);
    TEvent event = TEvent::Command(cmClose);
    window->HandleEvent(event);
    EXPECT_EQ(event.What, evNothing);
    window->SetState(sfModal, false);
    Run();  // the queued command goes through the program
    EXPECT_TRUE(OnDesktop(window));
    ASSERT_EQ(App.Seen.size(), 1u);
    EXPECT_EQ(App.Seen[0].first, cmCancel);
}

TEST_F(TvWindowTest, ZoomTogglesBetweenTheDesktopAndTheFormerBounds) {
    TWindow* window = Open(TRect(5, 3, 40, 13));
    const TRect before = window->GetBounds();

    Screen.Push(TEvent::Command(cmZoom));
    Run();
    EXPECT_EQ(window->GetBounds(), App.DeskTop->GetExtent());
    EXPECT_EQ(Screen.Text(75, 1, 3), "[↕]");
    EXPECT_EQ(Screen.Text(78, 23, 2), "─┘");

    Screen.Push(TEvent::Command(cmZoom));
    Run();
    EXPECT_EQ(window->GetBounds(), before);
    EXPECT_EQ(Screen.Text(35, 4, 3), "[↑]");
    EXPECT_EQ(Screen.Text(74, 1, 3), "░░░");  // the desktop is back where the zoomed frame was

    // The zoom icon and a double click on the title line do the same.
    Screen.PushClick(At(window, 31, 0));
    Run();
    EXPECT_EQ(window->GetBounds(), App.DeskTop->GetExtent());
    Screen.Push(TEvent::MouseAt(evMouseDown, At(window, 20, 0)));
    Screen.Push(TEvent::MouseAt(evMouseUp, At(window, 20, 0), 0));
    Screen.PushClick(At(window, 20, 0), true);
    Run();
    EXPECT_EQ(window->GetBounds(), before);
}

// What the user can do to a window by mouse and keyboard, and what its flags allow.
TEST_F(TvWindowTest, MovingResizingAndZoomingFollowTheFlags) {
    const TRect start(10, 4, 40, 14);
    struct Case {
        std::string what;
        uint8_t flags;
        std::function<void(TvWindowTest&, TWindow*)> script;
        TRect expected;
    };
    auto keys = [](std::initializer_list<TKeyCode> codes) {
        return [codes = std::vector<TKeyCode>(codes)](TvWindowTest& t, TWindow*) {
            t.Screen.Push(TEvent::Command(cmResize));
            for (TKeyCode code : codes) t.Screen.PushKey(code);
        };
    };
    auto dragTitle = [](TvWindowTest& t, TWindow* w) {
        t.PushDrag(t.At(w, 12, 0), t.At(w, 17, 2));
    };
    auto dragCorner = [](TvWindowTest& t, TWindow* w) {
        t.PushDrag(t.At(w, w->Size.X - 1, w->Size.Y - 1), t.At(w, w->Size.X + 3, w->Size.Y + 2));
    };
    auto zoom = [](TvWindowTest& t, TWindow*) { t.Screen.Push(TEvent::Command(cmZoom)); };
    const uint8_t all = wfMove | wfGrow | wfClose | wfZoom;
    const std::vector<Case> cases = {
        {"keys move", all, keys({kbRight, kbRight, kbDown, kbEnter}), TRect(12, 5, 42, 15)},
        {"shift keys size", all, keys({kbShiftRight, kbShiftDown, kbShiftDown, kbEnter}),
         TRect(10, 4, 41, 16)},
        {"escape goes back", all, keys({kbRight, kbShiftDown, kbEsc}), start},
        {"keys size a window that only grows", wfGrow, keys({kbLeft, kbUp, kbEnter}),
         TRect(10, 4, 39, 13)},
        {"keys move a window that only moves", wfMove, keys({kbShiftLeft, kbLeft, kbEnter}),
         TRect(8, 4, 38, 14)},
        {"no size below 16 by 6", all,
         keys({kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft,
               kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftLeft,
               kbShiftLeft, kbShiftLeft, kbShiftLeft, kbShiftUp,   kbShiftUp,   kbShiftUp,
               kbShiftUp,   kbShiftUp,   kbEnter}),
         TRect(10, 4, 26, 10)},
        {"no resize command without move or grow", wfClose | wfZoom,
         keys({kbRight, kbShiftDown, kbEnter}), start},
        {"title drag moves", all, dragTitle, TRect(15, 6, 45, 16)},
        {"title drag without wfMove", wfGrow | wfClose | wfZoom, dragTitle, start},
        {"corner drag sizes", all, dragCorner, TRect(10, 4, 44, 17)},
        {"corner drag without wfGrow", wfMove | wfClose | wfZoom, dragCorner, start},
        {"zoom without wfZoom", wfMove | wfGrow | wfClose, zoom, start},
    };
    for (const Case& c : cases) {
        TWindow* window = Open(start, "Flags", c.flags);
        c.script(*this, window);
        Run();
        EXPECT_EQ(window->GetBounds(), c.expected) << c.what;
        EXPECT_FALSE(window->GetState(sfDragging)) << c.what;
        App.DeskTop->Destroy(window);
    }
}

TEST_F(TvWindowTest, FlagsDecideWhichIconsShow) {
    TWindow* window = Open(TRect(0, 0, 20, 8), "", wfMove);
    EXPECT_EQ(Line(window, 0), "╔" + Rep("═", 18) + "╗");
    EXPECT_EQ(Line(window, 7), "╚" + Rep("═", 18) + "╝");
    App.DeskTop->Destroy(window);
    window = Open(TRect(0, 0, 20, 8), "", wfZoom | wfGrow);
    EXPECT_EQ(Line(window, 0), "╔" + Rep("═", 14) + "[↑]═╗");
    EXPECT_EQ(Line(window, 7), "╚" + Rep("═", 17) + "─┘");
}

TEST_F(TvWindowTest, DraggedFrameIsSingleInTheIconColour) {
    TWindow* window = Open(TRect(10, 4, 40, 14), "Drag");
    window->SetState(sfDragging, true);
    EXPECT_EQ(Line(window, 0), "┌─[■]" + Rep("─", 7) + " Drag " + Rep("─", 7) + "[↑]─┐");
    EXPECT_EQ(AttrIn(window, 0, 0), colors::kBlueFrameIcon);
    window->SetState(sfDragging, false);
    EXPECT_EQ(Line(window, 0), "╔═[■]" + Rep("═", 7) + " Drag " + Rep("═", 7) + "[↑]═╗");
    EXPECT_EQ(AttrIn(window, 0, 0), colors::kBlueFrame);
}

TEST_F(TvWindowTest, ShadowFallsTwoColumnsRightAndOneRowBelow) {
    TWindow* window = Open(TRect(10, 5, 30, 12));  // global rows 6 to 12
    auto shaded = [&](int x, int y) { return Screen.Attr(x, y) == colors::kShadow; };
    for (int y = 7; y <= 13; ++y) {
        EXPECT_TRUE(shaded(30, y) && shaded(31, y)) << y;
        EXPECT_EQ(Screen.Text(30, y, 2), "░░") << y;
    }
    for (int x = 12; x < 32; ++x) EXPECT_TRUE(shaded(x, 13)) << x;
    EXPECT_FALSE(shaded(30, 6));
    EXPECT_FALSE(shaded(32, 8));
    EXPECT_FALSE(shaded(10, 13));
    EXPECT_FALSE(shaded(11, 13));
    EXPECT_FALSE(shaded(20, 14));

    // Moved, it takes its shadow along: now at columns 4 to 23.
    Screen.Push(TEvent::Command(cmResize));
    Screen.PushKeys({kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbLeft, kbEnter});
    Run();
    EXPECT_EQ(Screen.Attr(30, 8), colors::kDesktop);
    EXPECT_EQ(Screen.Attr(28, 13), colors::kDesktop);
    EXPECT_TRUE(shaded(24, 8) && shaded(25, 8));
    EXPECT_TRUE(shaded(20, 13));

    // A window in front shades the one behind it too: its shadow lies on row 7 from
    // column 4 to 21.
    TWindow* front = Open(TRect(2, 0, 20, 6));
    EXPECT_EQ(Screen.Text(4, 7, 1), "│");
    EXPECT_EQ(Screen.Attr(4, 7), colors::kShadow);
    EXPECT_EQ(AttrIn(window, 10, 1), colors::kShadow);
    EXPECT_EQ(Screen.Attr(22, 7), colors::kBlueInterior);
    App.DeskTop->Destroy(front);
    EXPECT_EQ(Screen.Text(4, 7, 1), "║");
    EXPECT_EQ(Screen.Attr(4, 7), colors::kBlueFrame);
}

TEST_F(TvWindowTest, WindowPartlyOffTheDesktopIsClipped) {
    TWindow* window = Open(TRect(-5, 18, 25, 28), "Clipped");
    // Desktop rows 18 to 22 are screen rows 19 to 23; columns 0 to 24 show.
    EXPECT_EQ(Screen.Text(0, 19, 25), Rep("═", 5) + " Clipped " + Rep("═", 6) + "[↑]═╗");
    EXPECT_EQ(Screen.Text(0, 20, 1), " ");
    EXPECT_EQ(Screen.Attr(0, 20), colors::kBlueInterior);
    EXPECT_EQ(Screen.Text(24, 20, 1), "║");
    EXPECT_EQ(Screen.Text(25, 19, 2), "░░");
    EXPECT_EQ(Screen.Attr(25, 20), colors::kShadow);
    // Nothing leaks below the desktop, where there is no status line.
    for (int x = 0; x < 30; ++x) {
        EXPECT_EQ(Screen.At(x, 24), TCell{}) << x;
    }
    // Dragged back by the title, it comes out whole.
    PushDrag(At(window, 10, 0), At(window, 20, -10));
    Run();
    EXPECT_EQ(window->GetBounds(), TRect(5, 8, 35, 18));
    EXPECT_EQ(Line(window, 0), "╔═[■]" + Rep("═", 5) + " Clipped " + Rep("═", 6) + "[↑]═╗");
}

TEST_F(TvWindowTest, DraggingKeepsTheTitleOnTheDesktop) {
    TWindow* window = Open(TRect(10, 4, 40, 14));
    PushDrag(At(window, 12, 0), {200, 60});
    Run();
    TRect r = window->GetBounds();
    EXPECT_LT(r.A.X, App.DeskTop->Size.X);
    EXPECT_LT(r.A.Y, App.DeskTop->Size.Y);
    PushDrag(At(window, 1, 0), {0, -20});
    Run();
    EXPECT_GE(window->GetBounds().A.Y, 0);
    EXPECT_GT(window->GetBounds().B.X, 0);
}

TEST_F(TvWindowTest, StandardScrollBarsSitOnTheFrameAndFollowItsSize) {
    TWindow* window = Open(TRect(0, 0, 40, 12), "Bars");
    TScrollBar* vertical = window->StandardScrollBar(sbVertical | sbHandleKeyboard);
    TScrollBar* horizontal = window->StandardScrollBar(sbHorizontal);
    EXPECT_EQ(vertical->GetBounds(), TRect(39, 1, 40, 11));
    EXPECT_EQ(horizontal->GetBounds(), TRect(2, 11, 38, 12));
    EXPECT_TRUE(vertical->HandleKeyboard);
    EXPECT_TRUE(vertical->Options & ofPostProcess);
    EXPECT_FALSE(horizontal->HandleKeyboard);
    EXPECT_FALSE(horizontal->Options & ofPostProcess);
    EXPECT_EQ(vertical->Owner, window);

    EXPECT_EQ(Screen.Text(39, 1, 1), "╗");
    EXPECT_EQ(Screen.Text(39, 2, 1), "▲");
    EXPECT_EQ(Screen.Text(39, 11, 1), "▼");
    EXPECT_EQ(Screen.Text(39, 12, 1), "┘");  // the corner stays the frame's
    EXPECT_EQ(Screen.Text(0, 12, 40), "╚═◄" + Rep("▓", 34) + "►─┘");
    EXPECT_EQ(Screen.Attr(39, 3), colors::kBlueScrollBar);

    window->Zoom();
    EXPECT_EQ(vertical->GetBounds(), TRect(79, 1, 80, 22));
    EXPECT_EQ(horizontal->GetBounds(), TRect(2, 22, 78, 23));
    EXPECT_EQ(Screen.Text(79, 22, 1), "▼");
}

TEST_F(TvWindowTest, WindowsScaleWithTheDesktop) {
    TWindow* full = Open(TRect(0, 0, 80, 23), "Full");
    TWindow* half = Open(TRect(40, 0, 80, 23), "Half");
    Screen.ResizeTo({100, 30});
    Run();
    EXPECT_EQ(App.DeskTop->GetExtent(), TRect(0, 0, 100, 28));
    EXPECT_EQ(full->GetBounds(), TRect(0, 0, 100, 28));
    EXPECT_EQ(half->GetBounds(), TRect(50, 0, 100, 28));
    EXPECT_EQ(Screen.Text(99, 28, 1), "┘");
}

TEST_F(TvWindowTest, TabMovesTheFocusAmongTheViewsInside) {
    TWindow* window = Open(TRect(0, 0, 40, 12));
    auto first = new TScroller(TRect(1, 1, 20, 11), nullptr, nullptr);
    auto second = new TScroller(TRect(20, 1, 39, 11), nullptr, nullptr);
    window->Insert(first);
    window->Insert(second);
    ASSERT_EQ(window->Current, second);
    Screen.PushKey(kbTab);
    Run();
    EXPECT_EQ(window->Current, first);
    Screen.PushKey(kbShiftTab);
    Run();
    EXPECT_EQ(window->Current, second);
}

TEST_F(TvWindowTest, SelectWindowNumberBroadcastPicksTheWindow) {
    TWindow* one = Open(TRect(0, 0, 30, 10), "One", wfClose, 1);
    TWindow* two = Open(TRect(10, 5, 40, 15), "Two", wfClose, 2);
    ASSERT_EQ(App.DeskTop->Current, two);
    EXPECT_EQ(
        Message(App.DeskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(intptr_t(1))),
        one);
    EXPECT_EQ(App.DeskTop->Current, one);
    EXPECT_EQ(
        Message(App.DeskTop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(intptr_t(7))),
        nullptr);
    EXPECT_EQ(App.DeskTop->Current, one);
}

// A program with all the standard views: the menu bar, the status line, and on the desktop
// a window that fills it (its scroll bars and a scroller inside), a smaller one and a dialog.
class TFullApp : public TApplication {
public:
    explicit TFullApp(TScreen& screen) : TApplication(screen) {
        Initialize();
        auto* full = new TWindow(TRect(0, 0, 80, 23), "Full", wnNoNumber);
        full->Flags = wfClose;
        TScrollBar* bar = full->StandardScrollBar(sbVertical | sbHandleKeyboard);
        auto* inside = new TScroller(TRect(2, 1, 79, 22), nullptr, bar);
        inside->GrowMode = gfGrowHiX | gfGrowHiY;
        full->Insert(inside);
        DeskTop->Insert(full);
        auto* small = new TWindow(TRect(50, 10, 75, 20), "Small", 2);
        small->StandardScrollBar(sbHorizontal);
        DeskTop->Insert(small);
        auto* dialog = new TDialog(TRect(0, 0, 40, 9), "Dialog");
        dialog->Options |= ofCentered;
        dialog->Insert(new TButton(TRect(14, 6, 26, 8), "O~K~", cmOK, bfDefault));
        DeskTop->Insert(dialog);
    }
    TMenuBar* InitMenuBar(TRect bounds) override {
        bounds.B.Y = bounds.A.Y + 1;
        return new TMenuBar(bounds, {TMenuItem::Sub("~F~ile", StandardFileItems()),
                                     TMenuItem::Sub("~W~indow", StandardWindowItems())});
    }
    TStatusLine* InitStatusLine(TRect bounds) override {
        bounds.A.Y = bounds.B.Y - 1;
        std::vector<TStatusItem> items = {{"~Alt-X~ Exit", kbAlt('X'), cmQuit}};
        for (const TStatusItem& key : StandardStatusKeys()) items.push_back(key);
        return new TStatusLine(bounds, {TStatusDef{0, 0xFFFF, items}});
    }
};

// Every view's bounds, from the program down, and every cell of the screen.
std::string Layout(const TView& view) {
    std::ostringstream out;
    out << testing::PrintToString(view.GetBounds());
    if (auto group = dynamic_cast<const TGroup*>(&view)) {
        out << "[";
        for (const TView* child : group->Children()) out << Layout(*child) << " ";
        out << "]";
    }
    return out.str();
}
// Each row's characters, then its attributes, to compare two screens row by row.
std::vector<std::string> Rows(const TMemoryScreen& screen) {
    std::vector<std::string> rows;
    for (int y = 0; y < screen.Size().Y; ++y) {
        std::string attrs;
        for (int x = 0; x < screen.Size().X; ++x) attrs += char('A' + screen.Attr(x, y) % 26);
        rows.push_back(screen.Row(y) + " " + attrs);
    }
    return rows;
}
// The first row that differs, or an empty text.
std::string FirstDifference(const std::vector<std::string>& now, const std::vector<std::string>& was) {
    for (size_t y = 0; y < std::max(now.size(), was.size()); ++y) {
        std::string a = y < now.size() ? now[y] : "", b = y < was.size() ? was[y] : "";
        if (a != b) return "row " + std::to_string(y) + " shows\n" + a + "\ninstead of\n" + b;
    }
    return {};
}

// However small the screen gets on the way, back at its first size it shows everything as
// it was: each view is laid out from where it was put, not from where a smaller screen left it.
TEST(TvResizeTest, TinyScreensAndBackLeaveEveryViewAsItWas) {
    TMemoryScreen screen({80, 25});
    TFullApp app(screen);
    const TPoint sizes[] = {{10, 3}, {2, 2}, {1, 1}, {40, 12}, {200, 60}, {1, 40}, {120, 2}};
    auto run = [&] {
        try {
            app.Run();
        } catch (const TScriptEnd&) {
        }
    };
    run();
    const std::string layout = Layout(app);
    const std::vector<std::string> rows = Rows(screen);
    for (TPoint size : sizes) {
        SCOPED_TRACE(testing::Message() << size.X << "x" << size.Y);
        screen.ResizeTo(size);
        run();
        EXPECT_EQ(screen.Size(), size);
        EXPECT_EQ(app.StatusLine->GetBounds(), TRect(0, size.Y - 1, size.X, size.Y));
        EXPECT_EQ(app.MenuBar->GetBounds(), TRect(0, 0, size.X, 1));
        EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, size.X, std::max(size.Y - 1, 1)));
        // The menus open and close there too.
        screen.PushKeys({kbF(10), kbDown, kbRight, kbEsc, kbEsc});
        run();
        screen.ResizeTo({80, 25});
        run();
        EXPECT_EQ(Layout(app), layout);
        EXPECT_EQ(FirstDifference(Rows(screen), rows), "");
    }
}

// A dialog keeps its size in a desktop of any size: a centred one is centred again, another
// moves no further than it must to stay on the desktop, its top left corner first.
TEST_F(TvWindowTest, DialogsKeepTheirSizeAndStayInViewAsTheScreenChanges) {
    auto* placed = new TDialog(TRect(40, 10, 70, 19), "Placed");
    auto* centred = new TDialog(TRect(0, 0, 30, 9), "Centred");
    centred->Options |= ofCentered;
    App.DeskTop->Insert(placed);
    App.DeskTop->Insert(centred);
    ASSERT_EQ(centred->GetBounds(), TRect(25, 7, 55, 16));
    struct Step {
        TPoint Screen;
        TPoint Placed, Centred;  // where each stands then
    };
    const Step steps[] = {
        {{50, 15}, {20, 4}, {10, 2}},
        {{20, 8}, {0, 0}, {0, 0}},
        {{100, 40}, {40, 10}, {35, 14}},
        {{80, 25}, {40, 10}, {25, 7}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.Screen.X << "x" << step.Screen.Y);
        Screen.ResizeTo(step.Screen);
        Run();
        EXPECT_EQ(placed->Origin, step.Placed);
        EXPECT_EQ(placed->Size, TPoint(30, 9));
        EXPECT_EQ(centred->Origin, step.Centred);
        EXPECT_EQ(centred->Size, TPoint(30, 9));
    }
    // Moved in a desktop too small for it, it keeps its size too.
    Screen.ResizeTo({20, 8});
    Run();
    placed->Locate(TRect(1, 1, 31, 10));
    EXPECT_EQ(placed->GetBounds(), TRect(1, 1, 31, 10));
}

// The window commands follow the windows on the desktop, as the program finds them when it
// is idle: Next and Previous while there is a window, Close, Zoom and Size/Move as the current
// window's flags allow, Tile and Cascade while a window can be tiled.
TEST_F(TvWindowTest, WindowCommandsFollowTheWindowsAndTheirFlags) {
    FreshCommandSet commands;
    const std::pair<uint16_t, const char*> named[] = {
        {cmTile, "Tile"}, {cmCascade, "Cascade"}, {cmResize, "Size"}, {cmZoom, "Zoom"},
        {cmNext, "Next"}, {cmPrev, "Previous"},   {cmClose, "Close"},
    };
    auto enabled = [&] {
        App.Idle();
        std::string out;
        for (const auto& [command, name] : named) {
            if (TView::CommandEnabled(command)) out += std::string(out.empty() ? "" : " ") + name;
        }
        return out;
    };
    const std::string all = "Tile Cascade Size Zoom Next Previous Close";
    EXPECT_EQ(enabled(), "") << "no window";
    TWindow* first = Open(TRect(0, 0, 30, 10), "First");
    EXPECT_EQ(enabled(), all);
    TWindow* second = Open(TRect(10, 5, 40, 15), "Second", wfClose);
    EXPECT_EQ(enabled(), "Tile Cascade Next Previous Close") << "only closed";
    first->Select();
    EXPECT_EQ(enabled(), all) << "the current window's flags count";
    App.DeskTop->Destroy(second);
    first->Hide();
    EXPECT_EQ(enabled(), "") << "a hidden window is none";
    first->Show();
    auto* dialog = new TDialog(TRect(5, 5, 35, 12), "Dialog");
    App.DeskTop->Insert(dialog);
    EXPECT_EQ(enabled(), "Tile Cascade Size Next Previous Close")
        << "a dialog moves and closes but is not tiled; the window below is";
    App.DeskTop->Destroy(first);
    EXPECT_EQ(enabled(), "Size Next Previous Close");
    App.DeskTop->Destroy(dialog);
    EXPECT_EQ(enabled(), "");
}

}  // namespace
