// The framework core on the in-memory screen: rectangles, drawing with clipping and
// shadows, the routing of events, selection and focus, modal runs, command sets, the
// program's loop and resizing, and the desktop's window arrangements.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "test_support.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/group.h"
#include "tv/memory_screen.h"
#include "tv/menu_bar.h"
#include "tv/program.h"
#include "tv/status_line.h"
#include "tv/view.h"

namespace {

// The expected log lines further down spell this value out as "command 700" and "broadcast 700",
// so changing it means changing those strings as well.
constexpr uint16_t cmProbe = 700;  // a command no view of the framework knows

// What a probe logs of an event: "key a", "command 700", "broadcast 52", "mouse down 3,4".
std::string Describe(const TEvent& event) {
    switch (event.What) {
        case evKeyDown:
            // Only printable ASCII, 0x20 to 0x7E, is shown as a character. Anything else becomes
            // its decimal code, so Esc logs as "key 27" and é as "key 233", and the expected lines
            // stay plain text.
            if (event.Key.Code >= 0x20 && event.Key.Code < 0x7F) {
                return std::string("key ") + char(event.Key.Code);
            }
            return "key " + std::to_string(event.Key.Code);
        case evCommand: return "command " + std::to_string(event.Message.Command);
        case evBroadcast: return "broadcast " + std::to_string(event.Message.Command);
        case evMouseDown:
        case evMouseUp:
        case evMouseMove:
            return std::string(event.What == evMouseDown ? "mouse down " :
                               event.What == evMouseUp   ? "mouse up "
                                                         : "mouse move ") +
                   std::to_string(event.Mouse.Where.X) + "," + std::to_string(event.Mouse.Where.Y);
        default: return "other " + std::to_string(event.What);
    }
}

// A view that fills itself with one character and logs the events that reach it.
class TProbe : public TView {
public:
    TProbe(const TRect& bounds, std::string name, std::vector<std::string>* log, char32_t fill,
           uint16_t options)
        : TView(bounds), Name(std::move(name)), Log(log), Fill(fill) {
        Options = options;
        // With every bit set the mask itself filters out no kind of event, so what the log lacks
        // was held back by the routing or left out by the logging rules in HandleEvent.
        EventMask = 0xFFFF;
    }

    void Draw() override {
        // An overdrawing probe hands WriteLine more than its size: the view must clip it.
        int margin = Overdraw ? 3 : 0;
        // With Overdraw the row is six cells wider than the view and starts at -3,-3. A view of 4
        // by 2 cells thus hands over 10 by 8, three cells too many on each side.
        TDrawBuffer row(Size.X + 2 * margin);
        row.MoveChar(0, Fill, FillAttr, row.Width());
        WriteLine(-margin, -margin, row.Width(), Size.Y + 2 * margin, row);
        ++Draws;
    }

    // The order matters. The line is logged first, so an event that the base class clears still
    // shows in the log. OnEvent runs after the base class and is skipped once the event is gone.
    // Clears comes last, so a test can both react to an event and use it up.
    void HandleEvent(TEvent& event) override {
        if (Log && (LogBroadcasts || event.What != evBroadcast)) {
            std::string line = Name + " " + Describe(event);
            if (event.What == evBroadcast && (event.Message.Command == cmReceivedFocus ||
                                              event.Message.Command == cmReleasedFocus)) {
                // The focus broadcasts carry the view they are about in InfoPtr. The void pointer
                // has to go back to TView* before dynamic_cast can ask whether it is a probe; a
                // null pointer or a view of another class is logged as "?".
                auto* about = dynamic_cast<TProbe*>(static_cast<TView*>(event.Message.InfoPtr));
                line += " " + (about ? about->Name : std::string("?"));
            }
            Log->push_back(line);
        }
        TView::HandleEvent(event);
        if (OnEvent && event.What != evNothing) OnEvent(*this, event);
        if (event.What & Clears) ClearEvent(event);
    }

    // Without an OnValid callback the probe agrees to every command, so it holds up neither a quit
    // nor the end of a modal run unless a test asks it to.
    bool Valid(uint16_t command) override { return OnValid ? OnValid(command) : true; }

    std::string Name;
    std::vector<std::string>* Log;
    char32_t Fill;
    uint8_t FillAttr = 0x1E;
    bool Overdraw = false;
    bool LogBroadcasts = false;
    uint16_t Clears = 0;  // the kinds of event it clears after logging them
    int Draws = 0;
    std::function<void(TProbe&, TEvent&)> OnEvent;
    std::function<bool(uint16_t)> OnValid;
};

// A group that logs the events that reach it before it routes them.
class TProbeGroup : public TGroup {
public:
    TProbeGroup(const TRect& bounds, std::string name, std::vector<std::string>* log)
        : TGroup(bounds), Name(std::move(name)), Log(log) {}

    void HandleEvent(TEvent& event) override {
        // The group's line is written before the base class passes the event on, which is why
        // "group ..." stands before "child ..." in the expected logs. Broadcasts are left out here
        // with no switch to turn them on, unlike in TProbe.
        if (Log && event.What != evBroadcast) Log->push_back(Name + " " + Describe(event));
        TGroup::HandleEvent(event);
    }

    std::string Name;
    std::vector<std::string>* Log;
};

// The plain program: the desktop on rows 1..23, no menu bar and no status line.
class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

class TvCoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The command set is shared by every program: leave it as it was.
        TView::EnableCommands({cmSave, cmSaveAs, cmSaveAll, cmProbe});
        // Enabling a command that was disabled raises this flag, so it has to be cleared after the
        // line above. The other way round, the next test could start with a change that it did not
        // make.
        TView::CommandSetChanged = false;
    }

    TDeskTop& Desk() { return *App.DeskTop; }

    // A probe on top of `owner`; `options` decide whether it can be selected.
    TProbe* AddProbe(TGroup& owner, const std::string& name, TRect bounds, uint16_t options = 0,
                     char32_t fill = U'#') {
        // The bounds are relative to the owner. The desktop starts at screen row 1, so a probe
        // placed there at row 5 shows on screen row 6; many expected rows below are one higher
        // than the bounds suggest for this reason.
        auto* probe = new TProbe(bounds, name, &Log, fill, options);
        owner.Insert(probe);
        return probe;
    }
    // A window stand-in: selectable, brought to the top when selected, tileable.
    TProbe* AddWindow(const std::string& name, TRect bounds, char32_t fill = U'#') {
        // Being selectable, the new window also becomes the current view as it is inserted, so the
        // last one added has the focus.
        return AddProbe(Desk(), name, bounds, ofSelectable | ofTopSelect | ofTileable, fill);
    }

    // Runs the program on the scripted events until they run out.
    void RunScript() {
        // The exception from the exhausted screen is the expected way out of Run; a normal return
        // means that something ended the program early. Since only the loop is left, the program
        // stays usable and a test can queue more events and call this again, as the resizing test
        // does.
        try {
            App.Run();
            FAIL() << "the program ended before its script";
        } catch (const TScriptEnd&) {
        }
    }

    std::vector<TView*> DeskViews() { return Desk().Children(); }

    char32_t CharAt(int x, int y) const { return Screen.At(x, y).Char; }

    // The whole screen, characters and attributes, to tell whether anything changed.
    std::string Snapshot() const {
        // Attributes are appended as raw bytes after each row's text, so the result is good for
        // comparing two moments but not for printing. A change of colour alone makes two snapshots
        // differ.
        std::string out;
        for (int y = 0; y < Screen.Size().Y; ++y) {
            out += Screen.Row(y);
            for (int x = 0; x < Screen.Size().X; ++x) out += char(Screen.Attr(x, y));
        }
        return out;
    }

    // Probes on the desktop by their global bounds, bottom first: each shows its fill in
    // 0x1E, a shadow darkens what lies under it, the rest of the desktop is its pattern.
    struct Shown {
        TRect Bounds;
        char32_t Fill;
        bool Shadow;
    };
    void ExpectDeskShows(const std::vector<Shown>& views) {
        // The program starts at 0,0, so the desktop's bounds within it are also screen
        // coordinates. They are read anew at each call, which lets the same check serve after the
        // screen has been resized.
        TRect desk = Desk().GetBounds();
        for (int y = desk.A.Y; y < desk.B.Y; ++y) {
            for (int x = desk.A.X; x < desk.B.X; ++x) {
                char32_t c = U'░';
                uint8_t attr = colors::kDesktop;
                bool shaded = false;
                // The walk goes from the top view down and stops at the first one that covers the
                // cell. Shadows met on the way belong to views above it and darken it; views
                // further down are not looked at, so their shadows cannot fall on something in
                // front of them.
                for (auto it = views.rbegin(); it != views.rend(); ++it) {
                    if (it->Bounds.Contains({x, y})) {
                        c = it->Fill;
                        attr = 0x1E;
                        break;
                    }
                    TRect r = it->Bounds;
                    // A shadow is two strips. For a view at (10,6)-(20,11) they are columns 20 and
                    // 21 on rows 7 to 11, and columns 12 to 19 on row 11. Together they look like
                    // the view's own shape moved two cells right and one down.
                    if (it->Shadow && (TRect(r.B.X, r.A.Y + 1, r.B.X + 2, r.B.Y + 1).Contains({x, y}) ||
                                       TRect(r.A.X + 2, r.B.Y, r.B.X, r.B.Y + 1).Contains({x, y}))) {
                        shaded = true;
                    }
                }
                // Only the attribute changes under a shadow; the character found by the walk
                // stays. Several shadows on one cell give the same result as one, since this is a
                // flag and not a count.
                if (shaded) attr = colors::kShadow;
                // The character goes through uint32_t so that a failure prints code points as
                // numbers. ASSERT leaves this helper at the first wrong cell, which keeps one bad
                // rectangle from printing hundreds of failures, but the calling test goes on.
                ASSERT_EQ(uint32_t(CharAt(x, y)), uint32_t(c)) << x << "," << y;
                ASSERT_EQ(Screen.Attr(x, y), attr) << x << "," << y;
            }
        }
    }

    // The log outlives the program: its views still talk while it goes.
    std::vector<std::string> Log;
    // Members are built in this order and destroyed in reverse. The screen has to stand before the
    // program that is constructed from it, and it goes only after the program has gone.
    TMemoryScreen Screen{{80, 25}};
    TTestApp App{Screen};
};

using Lines = std::vector<std::string>;

// ---- Rectangles -------------------------------------------------------------------------

TEST(TvRectTest, CornersMovesGrowthAndIntersection) {
    TRect r(2, 3, 10, 7);
    EXPECT_EQ(r.Width(), 8);
    EXPECT_EQ(r.Height(), 4);
    // A is inside, B is the first cell past it.
    EXPECT_TRUE(r.Contains({2, 3}));
    EXPECT_TRUE(r.Contains({9, 6}));
    EXPECT_FALSE(r.Contains({10, 6}));
    EXPECT_FALSE(r.Contains({9, 7}));
    EXPECT_FALSE(r.Contains({1, 3}));
    EXPECT_FALSE(r.Contains({2, 2}));

    // Each call works on a temporary copy, so r is still (2,3)-(10,7) for the lines that follow.
    EXPECT_EQ(TRect(r).Move(-2, 1), TRect(0, 4, 8, 8));
    // Grow moves both corners: A by the negated amounts and B by the amounts. With 1,-1 the left
    // edge goes from 2 to 1 and the right from 10 to 11, while the top goes from 3 to 4 and the
    // bottom from 7 to 6.
    EXPECT_EQ(TRect(r).Grow(1, -1), TRect(1, 4, 11, 6));
    EXPECT_EQ(TRect(r).Intersect(TRect(5, 0, 20, 5)), TRect(5, 3, 10, 5));
    EXPECT_EQ(TRect(r).Intersect(TRect(0, 0, 80, 25)), r);
    // Rectangles that only touch, or lie apart, share no cell.
    EXPECT_TRUE(TRect(r).Intersect(TRect(10, 3, 12, 7)).Empty());
    EXPECT_TRUE(TRect(r).Intersect(TRect(20, 20, 30, 30)).Empty());

    EXPECT_FALSE(TRect(0, 0, 1, 1).Empty());
    EXPECT_TRUE(TRect(3, 3, 3, 9).Empty());
    // Inverted corners count as empty too: here B.Y is 4, above A.Y at 5. A rectangle does not
    // need a size of exactly zero to be empty.
    EXPECT_TRUE(TRect(5, 5, 9, 4).Empty());
    EXPECT_TRUE(TRect().Empty());
    // The width is 8 and each side loses 4, so both vertical edges meet at x 6 and no column is
    // left.
    EXPECT_TRUE(TRect(r).Grow(-4, 0).Empty());

    EXPECT_EQ(TPoint(2, 3) + TPoint(1, -5), TPoint(3, -2));
    EXPECT_EQ(TPoint(2, 3) - TPoint(1, -5), TPoint(1, 8));
}

// ---- Drawing and clipping -----------------------------------------------------------------

TEST_F(TvCoreTest, DeskTopShowsItsPatternBetweenTheTopAndBottomRows) {
    EXPECT_EQ(Desk().GetBounds(), TRect(0, 1, 80, 24));
    std::string pattern;
    // The pattern character takes several bytes in UTF-8, so the row is put together by appending
    // it 80 times; the count-and-character constructor used for the blank rows works only for
    // single bytes.
    for (int i = 0; i < 80; ++i) pattern += "░";
    for (int y = 1; y < 24; ++y) {
        ASSERT_EQ(Screen.Row(y), pattern) << "row " << y;
        for (int x = 0; x < 80; ++x) ASSERT_EQ(Screen.Attr(x, y), colors::kDesktop) << x << "," << y;
    }
    EXPECT_EQ(Screen.Row(0), std::string(80, ' '));
    EXPECT_EQ(Screen.Row(24), std::string(80, ' '));
}

TEST_F(TvCoreTest, ViewWritesOnlyInsideItselfAndItsOwners) {
    // Desktop (0,1); group at desktop (5,3), global (5,4) to (25,14).
    auto* group = new TGroup(TRect(5, 3, 25, 13));
    Desk().Insert(group);
    // The child reaches past its owner on every side but the bottom.
    auto* child = AddProbe(*group, "child", TRect(-2, -1, 30, 4));
    // The offsets add up along the owners: child (-2,-1), group (5,3) and desktop (0,1) give
    // (3,3). MakeLocal is the reverse, so the global cell (5,4) is (2,1) inside the child.
    EXPECT_EQ(child->MakeGlobal({0, 0}), TPoint(3, 3));
    EXPECT_EQ(child->MakeLocal({5, 4}), TPoint(2, 1));
    // The mouse test goes by the child's own bounds and not by what is visible of it. Cell (3,3)
    // lies outside the group, where nothing of the child is drawn, and still counts as inside. The
    // child is 32 wide, so x 34 is its last column and 35 is past it.
    EXPECT_TRUE(child->MouseInView({3, 3}));
    EXPECT_FALSE(child->MouseInView({35, 3}));

    for (int y = 2; y < 12; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The child spans global rows 3 to 7 and the group begins at row 4, so rows 4 to 7 are
            // what remains. Below them the group has no child, and the desktop's pattern is
            // expected to show through.
            bool inside = x >= 5 && x < 25 && y >= 4 && y < 8;
            ASSERT_EQ(CharAt(x, y), inside ? U'#' : U'░') << x << "," << y;
            ASSERT_EQ(Screen.Attr(x, y), inside ? 0x1E : colors::kDesktop) << x << "," << y;
        }
    }

    // A view that hands WriteLine more than its size still writes only itself.
    auto* over = AddProbe(Desk(), "over", TRect(40, 10, 44, 12), 0, U'*');
    // The flag is set after the insertion has drawn the probe at its proper size, so the explicit
    // DrawView is what makes the oversized write. The area checked below takes in the whole margin
    // of three cells, where a missing clip would show.
    over->Overdraw = true;
    over->DrawView();
    for (int y = 8; y < 16; ++y) {
        for (int x = 36; x < 48; ++x) {
            bool inside = x >= 40 && x < 44 && y >= 11 && y < 13;
            ASSERT_EQ(CharAt(x, y), inside ? U'*' : U'░') << x << "," << y;
        }
    }
}

TEST_F(TvCoreTest, ViewsInFrontHideWhatIsBehind) {
    // Global rows are desktop rows + 1: back covers x 10..29, y 6..10; front x 20..39, y 8..12.
    auto* back = AddProbe(Desk(), "back", TRect(10, 5, 30, 10), 0, U'B');
    auto* front = AddProbe(Desk(), "front", TRect(20, 7, 40, 12), 0, U'F');
    // This draws the lower view again while the upper one is already on the screen. Without
    // clipping against the views in front, the B cells would overwrite the F cells in columns 20
    // to 29.
    back->DrawView();
    EXPECT_EQ(Screen.Text(8, 7, 34), Repeat("░", 2) + Repeat("B", 20) + Repeat("░", 12));
    // Row 9 is one where both views lie. From column 8 it reads two pattern cells, B in 10 to 19,
    // F in 20 to 39 and two pattern cells again; the right half of the lower view is hidden.
    EXPECT_EQ(Screen.Text(8, 9, 34), Repeat("░", 2) + Repeat("B", 10) + Repeat("F", 20) + "░░");
    EXPECT_EQ(Screen.Text(8, 12, 34), Repeat("░", 12) + Repeat("F", 20) + "░░");

    front->Hide();
    EXPECT_EQ(Screen.Text(8, 9, 34), Repeat("░", 2) + Repeat("B", 20) + Repeat("░", 12));
    EXPECT_EQ(Screen.Text(8, 12, 34), Repeat("░", 34));
    front->Show();
    EXPECT_EQ(Screen.Text(8, 9, 34), Repeat("░", 2) + Repeat("B", 10) + Repeat("F", 20) + "░░");
}

TEST_F(TvCoreTest, ShadowDarkensTwoColumnsRightAndOneRowBelowKeepingTheCharacters) {
    // Behind: global x 15..39, y 9..14. The shadowed view: global x 10..19, y 6..10.
    auto* behind = AddProbe(Desk(), "behind", TRect(15, 8, 40, 14), 0, U'p');
    // The probe was drawn with 0x1E when it was inserted, so the first check passes only if
    // inserting the next view draws this one again with the new attribute.
    behind->FillAttr = 0x2A;
    auto* view = new TProbe(TRect(10, 5, 20, 10), "view", &Log, U'S', 0);
    // The shadow bit is set before Insert, so the very first drawing already has to include the
    // shadow. AddProbe would insert the view without it.
    view->State |= sfShadow;
    Desk().Insert(view);

    auto inShadow = [](int x, int y) {
        return (x >= 20 && x < 22 && y >= 7 && y < 12) || (x >= 12 && x < 20 && y == 11);
    };
    auto check = [&] {
        for (int y = 4; y < 17; ++y) {
            for (int x = 6; x < 44; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                bool inView = x >= 10 && x < 20 && y >= 6 && y < 11;
                bool inBehind = x >= 15 && x < 40 && y >= 9 && y < 15;
                char32_t below = inBehind ? U'p' : U'░';
                uint8_t belowAttr = inBehind ? 0x2A : colors::kDesktop;
                ASSERT_EQ(CharAt(x, y), inView ? U'S' : below);
                ASSERT_EQ(Screen.Attr(x, y),
                          inView ? 0x1E : inShadow(x, y) ? colors::kShadow : belowAttr);
            }
        }
    };
    {
        SCOPED_TRACE("inserted");
        check();
    }
    {
        SCOPED_TRACE("what lies under the shadow drawn again");
        // Both calls draw what lies below the view, once the probe and once the background. They
        // must darken the cells under the shadow themselves, since the view that casts it is not
        // drawn again here.
        behind->DrawView();
        Desk().Background->DrawView();
        check();
    }
    {
        SCOPED_TRACE("shown again");
        view->Hide();
        // Cell (20,9) is in the shadow's right strip and on the probe behind. Once the view is
        // hidden it has to show that probe's own attribute again, so hiding must uncover the
        // shadow's cells as well as the view's.
        EXPECT_EQ(Screen.Attr(20, 9), 0x2A);
        view->Show();
        check();
    }

    // Next to the status line's row the shadow is cut off with the desktop.
    auto* low = new TProbe(TRect(60, 20, 70, 23), "low", &Log, U'L', 0);
    low->State |= sfShadow;
    Desk().Insert(low);
    EXPECT_EQ(Screen.Attr(70, 22), colors::kShadow);
    EXPECT_EQ(Screen.Attr(71, 23), colors::kShadow);
    EXPECT_EQ(Screen.Attr(65, 23), 0x1E);
    EXPECT_EQ(Screen.Row(24), std::string(80, ' '));
    for (int x = 0; x < 80; ++x) EXPECT_EQ(Screen.Attr(x, 24), 0x07) << x;
}

TEST_F(TvCoreTest, HiddenViewDrawsNothing) {
    auto* view = AddProbe(Desk(), "view", TRect(10, 5, 20, 8), 0, U'H');
    // WriteStr puts text straight on the screen over what Draw left, and it lasts until the next
    // drawing. The final check relies on this: after Show the row is all H again.
    view->WriteStr(1, 1, "hello", 0x4F);
    EXPECT_TRUE(Screen.Shows("HhelloHHHH"));
    view->Hide();
    std::string before = Snapshot();
    EXPECT_EQ(Screen.Text(10, 6, 10), Repeat("░", 10));
    view->DrawView();
    view->WriteStr(0, 0, "hello", 0x4F);
    view->WriteChar(0, 1, U'x', 0x4F, 5);
    EXPECT_EQ(Snapshot(), before);
    // The one drawing is that of the insertion. DrawView on a hidden view must not even call Draw,
    // so it is not enough that the output gets clipped away.
    EXPECT_EQ(view->Draws, 1);

    // Nor does a view inside a hidden group, or a view that is in no program.
    auto* group = new TGroup(TRect(30, 5, 50, 10));
    Desk().Insert(group);
    auto* child = AddProbe(*group, "child", TRect(0, 0, 20, 5), 0, U'C');
    EXPECT_EQ(CharAt(30, 6), U'C');
    group->Hide();
    before = Snapshot();
    child->DrawView();
    child->WriteStr(0, 0, "hello", 0x4F);
    // This probe has no owner and covers the whole screen, so if any of its output got through,
    // the snapshot would differ. It lives on the stack because no group takes it over.
    TProbe loose(TRect(0, 0, 80, 25), "loose", &Log, U'!', 0);
    loose.DrawView();
    loose.WriteStr(0, 0, "hello", 0x4F);
    EXPECT_EQ(Snapshot(), before);

    view->Show();
    EXPECT_EQ(Screen.Text(10, 6, 10), Repeat("H", 10));
}

TEST_F(TvCoreTest, LocateRedrawsWhatWasUncoveredAndTheNewPlace) {
    auto* view = new TProbe(TRect(10, 5, 20, 10), "view", &Log, U'S', 0);
    view->State |= sfShadow;
    Desk().Insert(view);
    auto* other = AddProbe(Desk(), "other", TRect(60, 2, 70, 4), 0, U'O');
    ExpectDeskShows({{TRect(10, 6, 20, 11), U'S', true}, {TRect(60, 3, 70, 5), U'O', false}});

    // Moved below the other view: its old place and old shadow show the pattern again.
    view->Locate(TRect(50, 3, 62, 9));
    EXPECT_EQ(view->GetBounds(), TRect(50, 3, 62, 9));
    ExpectDeskShows({{TRect(50, 4, 62, 10), U'S', true}, {TRect(60, 3, 70, 5), U'O', false}});
    (void)other;

    // Growing, then shrinking in place.
    view->Locate(TRect(50, 3, 66, 12));
    ExpectDeskShows({{TRect(50, 4, 66, 13), U'S', true}, {TRect(60, 3, 70, 5), U'O', false}});
    // The view goes from 16 by 9 cells to 4 by 2 with its top left corner unmoved. Everything
    // given up, including the old shadow right of and below it, has to return to the pattern.
    view->Locate(TRect(50, 3, 54, 5));
    ExpectDeskShows({{TRect(50, 4, 54, 6), U'S', true}, {TRect(60, 3, 70, 5), U'O', false}});
}

// ---- Event routing ----------------------------------------------------------------------

// Bottom to top: pre, other, focused, plain, post, pre2. The focused view is the current one.
class TvRoutingTest : public TvCoreTest {
protected:
    void SetUp() override {
        // All the views share one cell, since the position plays no part in where keys, commands
        // and broadcasts go. Only the stacking order, the options and the state decide.
        TRect somewhere(0, 0, 1, 1);
        Views["pre"] = AddProbe(Desk(), "pre", somewhere, ofPreProcess);
        Views["other"] = AddProbe(Desk(), "other", somewhere, ofSelectable);
        Views["focused"] = AddProbe(Desk(), "focused", somewhere, ofSelectable);
        Views["plain"] = AddProbe(Desk(), "plain", somewhere, 0);
        Views["post"] = AddProbe(Desk(), "post", somewhere, ofPostProcess);
        Views["pre2"] = AddProbe(Desk(), "pre2", somewhere, ofPreProcess);
        ASSERT_EQ(Desk().Current, Views["focused"]);
        // Broadcast logging is switched on after all the insertions, so the focus broadcasts they
        // cause leave no lines in the log.
        for (auto& [name, view] : Views) view->LogBroadcasts = true;
    }

    std::map<std::string, TProbe*> Views;
};

TEST_F(TvRoutingTest, KeysAndCommandsGoPreProcessThenFocusedThenPostProcess) {
    // Both pre-process views come before the focused one, the upper of them first, so "pre2"
    // precedes "pre". The views "other" and "plain" are neither focused nor marked for either pass
    // and must not appear.
    const Lines order = {"pre2", "pre", "focused", "post"};
    for (bool command : {false, true}) {
        // The empty name matches no view, which gives the round where nobody clears the event.
        // Each other round cuts the expected log off right after the clearing view.
        for (const std::string clearer : {"", "pre2", "pre", "focused", "post"}) {
            SCOPED_TRACE(testing::Message() << (command ? "command" : "key") << ", cleared by '"
                                            << clearer << "'");
            for (auto& [name, view] : Views) view->Clears = name == clearer ? evMessage | evKeyDown : 0;
            Log.clear();
            TEvent event = command ? TEvent::Command(cmProbe) : TEvent::KeyDown('a');
            App.HandleEvent(event);

            Lines expected;
            for (const std::string& name : order) {
                expected.push_back(name + (command ? " command 700" : " key a"));
                if (name == clearer) break;
            }
            EXPECT_EQ(Log, expected);
            if (clearer.empty()) {
                EXPECT_NE(event.What, evNothing);
            } else {
                EXPECT_EQ(event.What, evNothing);
                // Clearing an event leaves the clearing view in InfoPtr. The next test sees the
                // same information as the return value of Message(), which names the view that
                // handled a broadcast.
                EXPECT_EQ(event.Message.InfoPtr, Views[clearer]);
            }
        }
    }
}

TEST_F(TvRoutingTest, DisabledViewsGetNoKeysOrCommandsButHearBroadcasts) {
    // A disabled focused view does not end the routing: the event passes it by and still reaches
    // the post-process view. The disabled pre-process view is left out in the same way.
    Views["focused"]->SetState(sfDisabled, true);
    Views["pre"]->SetState(sfDisabled, true);
    TEvent key = TEvent::KeyDown('a');
    App.HandleEvent(key);
    TEvent command = TEvent::Command(cmProbe);
    App.HandleEvent(command);
    EXPECT_EQ(Log, (Lines{"pre2 key a", "post key a", "pre2 command 700", "post command 700"}));

    // A broadcast reaches every view from the top down, disabled, hidden or not selectable.
    Views["plain"]->Hide();
    Log.clear();
    EXPECT_EQ(Message(&App, evBroadcast, cmProbe, nullptr), nullptr);
    EXPECT_EQ(Log, (Lines{"pre2 broadcast 700", "post broadcast 700", "plain broadcast 700",
                          "focused broadcast 700", "other broadcast 700", "pre broadcast 700"}));

    // One that handles it stops it there and answers Message().
    Views["plain"]->Clears = evBroadcast;
    Log.clear();
    // Sent to the desktop directly this time, not through the program. Since "plain" clears it,
    // the three views below never hear it and Message() returns "plain" instead of null.
    EXPECT_EQ(Message(&Desk(), evBroadcast, cmProbe, nullptr), Views["plain"]);
    EXPECT_EQ(Log, (Lines{"pre2 broadcast 700", "post broadcast 700", "plain broadcast 700"}));
}

TEST_F(TvCoreTest, MouseEventsGoToTheTopmostViewUnderTheMouse) {
    // Global: a covers x 10..29, y 6..10; b covers x 20..39, y 8..12.
    auto* a = AddProbe(Desk(), "a", TRect(10, 5, 30, 10), 0, U'A');
    auto* b = AddProbe(Desk(), "b", TRect(20, 7, 40, 12), 0, U'B');
    // A group at global (50,3) holding a child at global (52,4)-(58,6).
    auto* group = new TProbeGroup(TRect(50, 2, 70, 8), "group", &Log);
    Desk().Insert(group);
    AddProbe(*group, "child", TRect(2, 1, 8, 3));

    // The log is emptied first and returned by value, so each expectation sees the lines of one
    // event only. The probes here are not selectable, so no click is spent on selecting.
    auto clickAt = [&](TPoint where, uint16_t what = evMouseDown) {
        Log.clear();
        TEvent event = TEvent::MouseAt(what, where);
        App.HandleEvent(event);
        return Log;
    };
    EXPECT_EQ(clickAt({25, 9}), Lines{"b mouse down 25,9"});
    EXPECT_EQ(clickAt({12, 7}), Lines{"a mouse down 12,7"});
    // Cell (29,7) is in a's last column and one row above b; (35,12) on the next line is in b's
    // last row. The pair checks that the far edges still belong to the views.
    EXPECT_EQ(clickAt({29, 7}), Lines{"a mouse down 29,7"});
    EXPECT_EQ(clickAt({35, 12}), Lines{"b mouse down 35,12"});
    EXPECT_EQ(clickAt({25, 9}, evMouseMove), Lines{"b mouse move 25,9"});
    EXPECT_EQ(clickAt({25, 9}, evMouseUp), Lines{"b mouse up 25,9"});
    EXPECT_EQ(clickAt({5, 5}), Lines{});
    // The group hears the event first and then hands it to its child. Both log the same numbers
    // because the position in the event stays global on the way down.
    EXPECT_EQ(clickAt({53, 4}), (Lines{"group mouse down 53,4", "child mouse down 53,4"}));
    EXPECT_EQ(clickAt({60, 4}), Lines{"group mouse down 60,4"});

    // A hidden view lets the mouse through; a disabled one takes it and does nothing.
    b->Hide();
    EXPECT_EQ(clickAt({25, 9}), Lines{"a mouse down 25,9"});
    b->Show();
    b->SetState(sfDisabled, true);
    // Nothing is logged even though a also lies under this cell. The disabled view on top still
    // takes the mouse and keeps it from what is beneath, while a hidden view does not.
    EXPECT_EQ(clickAt({25, 9}), Lines{});
    EXPECT_EQ(clickAt({12, 7}), Lines{"a mouse down 12,7"});
    (void)a;
}

// ---- Selection and focus ------------------------------------------------------------------

TEST_F(TvCoreTest, InsertSelectsASelectableViewAndFocusFollows) {
    auto* a = AddWindow("a", TRect(0, 0, 10, 5));
    EXPECT_EQ(Desk().Current, a);
    EXPECT_TRUE(a->GetState(sfSelected | sfFocused));

    AddProbe(Desk(), "plain", TRect(0, 0, 10, 5));
    auto* hidden = new TProbe(TRect(0, 0, 10, 5), "hidden", &Log, U'h', ofSelectable);
    // Visibility is taken away before Insert, so the insertion meets a view that is selectable but
    // cannot be seen. It must leave the current view as it is, just as the unselectable probe
    // before it does.
    hidden->State &= uint16_t(~sfVisible);
    Desk().Insert(hidden);
    EXPECT_EQ(Desk().Current, a);

    auto* b = AddWindow("b", TRect(0, 0, 10, 5));
    EXPECT_EQ(Desk().Current, b);
    EXPECT_TRUE(b->GetState(sfSelected | sfFocused));
    EXPECT_FALSE(a->GetState(sfSelected));
    EXPECT_FALSE(a->GetState(sfFocused));
    EXPECT_FALSE(hidden->GetState(sfSelected));
}

TEST_F(TvCoreTest, FocusRunsDownTheCurrentViewsAndActiveReachesEveryChild) {
    auto* group = new TProbeGroup(TRect(0, 0, 30, 10), "group", &Log);
    Desk().Insert(group);
    auto* first = AddProbe(*group, "first", TRect(0, 0, 5, 1), ofSelectable);
    auto* second = AddProbe(*group, "second", TRect(0, 1, 5, 2), ofSelectable);
    EXPECT_TRUE(group->GetState(sfFocused));
    // The second child was inserted last and is selectable, so it is the group's current view. As
    // the group itself has the focus, that child has it too; sfFocused holds for the whole chain
    // of current views.
    EXPECT_TRUE(second->GetState(sfSelected | sfFocused));
    EXPECT_FALSE(first->GetState(sfFocused));

    // Another window takes the focus: the group's current view stays its selected one.
    auto* window = AddWindow("window", TRect(40, 0, 50, 5));
    EXPECT_TRUE(window->GetState(sfFocused));
    EXPECT_FALSE(group->GetState(sfFocused));
    EXPECT_FALSE(group->GetState(sfSelected));
    EXPECT_FALSE(second->GetState(sfFocused));
    // sfSelected means current within the owner, and sfFocused means that the whole chain above is
    // current as well. Losing the focus from outside therefore takes only the second bit from the
    // child.
    EXPECT_TRUE(second->GetState(sfSelected));
    // Inside a group that is not focused, selecting moves no focus.
    first->Select();
    EXPECT_TRUE(first->GetState(sfSelected));
    EXPECT_FALSE(first->GetState(sfFocused));

    group->Select();
    // The group passes the focus to the child that is current now. That is "first", selected while
    // the group was out of focus, and not "second", which held the focus before.
    EXPECT_TRUE(first->GetState(sfFocused));
    EXPECT_FALSE(window->GetState(sfFocused));

    // Unlike the focus, sfActive goes to all the children and not just to the current one, both
    // when it is set and when it is taken away.
    group->SetState(sfActive, true);
    EXPECT_TRUE(first->GetState(sfActive));
    EXPECT_TRUE(second->GetState(sfActive));
    group->SetState(sfActive, false);
    EXPECT_FALSE(first->GetState(sfActive));
    EXPECT_FALSE(second->GetState(sfActive));
}

TEST_F(TvCoreTest, FocusChangesAreBroadcastInTheOwner) {
    auto* watcher = AddProbe(Desk(), "watcher", TRect(0, 0, 1, 1));
    watcher->LogBroadcasts = true;
    auto* a = AddWindow("a", TRect(0, 0, 10, 5));
    auto* b = AddWindow("b", TRect(0, 0, 10, 5));
    // Number 50 announces a view that received the focus and 51 one that released it. When b is
    // inserted, a lets go before b takes over, so a listener never hears of two focused views at
    // once.
    EXPECT_EQ(Log, (Lines{"watcher broadcast 50 a", "watcher broadcast 51 a", "watcher broadcast 50 b"}));
    Log.clear();
    a->Select();
    EXPECT_EQ(Log, (Lines{"watcher broadcast 51 b", "watcher broadcast 50 a"}));
    Log.clear();
    a->Select();
    // Selecting the view that is already current changes nothing and must send nothing.
    EXPECT_EQ(Log, Lines{});
    (void)b;
}

TEST_F(TvCoreTest, SelectWithTopSelectBringsTheViewToTheFront) {
    auto* low = AddProbe(Desk(), "low", TRect(10, 5, 30, 10), ofSelectable, U'L');
    auto* a = AddWindow("a", TRect(10, 5, 30, 10), U'A');
    auto* b = AddWindow("b", TRect(15, 5, 35, 10), U'B');
    EXPECT_EQ(CharAt(20, 7), U'B');

    a->Select();
    EXPECT_EQ(Desk().Current, a);
    EXPECT_EQ(DeskViews().back(), a);
    // Column 20 is shared by the windows a and b, and a now lies on top. Column 32 is past a's
    // right edge at 30, so b still shows there.
    EXPECT_EQ(CharAt(20, 7), U'A');
    EXPECT_EQ(CharAt(32, 7), U'B');

    // Without ofTopSelect the view is selected where it lies.
    low->Select();
    EXPECT_EQ(Desk().Current, low);
    EXPECT_EQ(DeskViews().back(), a);
    EXPECT_EQ(CharAt(20, 7), U'A');

    // A click selects too, and is used up by it unless the view wants the first click.
    TEvent click = TEvent::MouseAt(evMouseDown, {33, 7});
    App.HandleEvent(click);
    EXPECT_EQ(Desk().Current, b);
    EXPECT_EQ(CharAt(20, 7), U'B');
    EXPECT_EQ(click.What, evNothing);
    a->Options |= ofFirstClick;
    click = TEvent::MouseAt(evMouseDown, {12, 7});
    App.HandleEvent(click);
    EXPECT_EQ(Desk().Current, a);
    // With ofFirstClick the click that selected the window also goes on to it. The probe does not
    // clear it, so the event comes back unchanged.
    EXPECT_EQ(click.What, evMouseDown);
}

TEST_F(TvCoreTest, SelectNextGoesInInsertionOrderOverSelectableViews) {
    auto* group = new TGroup(TRect(0, 0, 40, 10));
    Desk().Insert(group);
    std::vector<TProbe*> views;
    auto add = [&](const char* name, uint16_t options, uint16_t clearState) {
        auto* view = new TProbe(TRect(0, 0, 5, 1), name, &Log, U'x', options);
        // The last argument names the state to alter: sfDisabled adds that bit, sfVisible removes
        // it and 0 leaves the state alone. This is done before Insert, so the group already meets
        // the view as hidden or disabled.
        view->State = uint16_t((view->State | sfDisabled * (clearState == sfDisabled)) &
                               ~(clearState == sfVisible ? sfVisible : 0));
        group->Insert(view);
        views.push_back(view);
    };
    add("one", ofSelectable, 0);
    add("plain", 0, 0);
    add("three", ofSelectable, 0);
    add("hidden", ofSelectable, sfVisible);
    add("disabled", ofSelectable, sfDisabled);
    add("six", ofSelectable, 0);
    auto current = [&] { return static_cast<TProbe*>(group->Current)->Name; };
    ASSERT_EQ(current(), "six");

    Lines forwards, backwards;
    for (int i = 0; i < 4; ++i) {
        group->SelectNext(true);
        forwards.push_back(current());
    }
    for (int i = 0; i < 4; ++i) {
        group->SelectNext(false);
        backwards.push_back(current());
    }
    // The start is "six", the last one inserted, so the first step wraps round to "one". The
    // plain, hidden and disabled views are passed over, which leaves a ring of three; four steps
    // go round it once and one further.
    EXPECT_EQ(forwards, (Lines{"one", "three", "six", "one"}));
    EXPECT_EQ(backwards, (Lines{"six", "three", "one", "six"}));
    EXPECT_TRUE(views[5]->GetState(sfFocused));
    EXPECT_FALSE(views[0]->GetState(sfFocused));
}

TEST_F(TvCoreTest, RemovingOrHidingTheCurrentViewHandsTheFocusOn) {
    auto* a = AddWindow("a", TRect(10, 5, 30, 10), U'A');
    auto* b = AddWindow("b", TRect(15, 5, 35, 10), U'B');
    auto* c = AddWindow("c", TRect(20, 5, 40, 10), U'C');
    AddProbe(Desk(), "plain", TRect(0, 0, 1, 1));

    Desk().Remove(c);
    EXPECT_EQ(c->Owner, nullptr);
    // The focus goes to b, the nearest view below that can be selected. The plain probe lies
    // higher but is not selectable, so it is passed over.
    EXPECT_EQ(Desk().Current, b);
    EXPECT_TRUE(b->GetState(sfSelected | sfFocused));
    EXPECT_FALSE(c->GetState(sfSelected));
    // Window b ends at column 34. Of the twelve cells from column 30, five show b and the seven
    // that only c had covered show the pattern.
    EXPECT_FALSE(c->GetState(sfFocused));
    // What the removed view covered is drawn again.
    EXPECT_EQ(Screen.Text(30, 7, 12), Repeat("B", 5) + Repeat("░", 7));
    // Remove takes the view out without deleting it, so the test has to. Destroy, used on the next
    // window, does both.
    delete c;

    // Removing a view that is not the current one leaves the focus alone.
    Desk().Destroy(a);
    EXPECT_EQ(Desk().Current, b);
    EXPECT_EQ(Screen.Text(10, 7, 6), Repeat("░", 5) + "B");

    auto* d = AddWindow("d", TRect(50, 5, 60, 10), U'D');
    d->Hide();
    EXPECT_EQ(Desk().Current, b);
    EXPECT_TRUE(b->GetState(sfFocused));
    TEvent key = TEvent::KeyDown('k');
    Log.clear();
    App.HandleEvent(key);
    // The focus is tested with a real key as well as with the state bits: the hidden window hears
    // nothing and b gets the key.
    EXPECT_EQ(Log, Lines{"b key k"});
    // Showing it again takes nothing from the current view.
    d->Show();
    EXPECT_EQ(Desk().Current, b);

    // A view deleted while it is inserted takes itself out first.
    delete d;
    delete b;
    EXPECT_EQ(Desk().Current, nullptr);
    // The background and the plain probe are what remains. Neither can be selected, so there is no
    // current view any more.
    EXPECT_EQ(DeskViews().size(), 2u);
    EXPECT_EQ(Screen.Text(10, 7, 30), Repeat("░", 30));
}

// ---- Modal runs ---------------------------------------------------------------------------

TEST_F(TvCoreTest, ExecViewRunsAModalLoopUntilEndModalAndRestoresTheCurrentView) {
    auto* window = AddWindow("window", TRect(0, 0, 80, 23), U'w');
    auto* dialog = new TProbeGroup(TRect(20, 5, 60, 15), "dialog", &Log);
    auto* button = AddProbe(*dialog, "button", TRect(1, 1, 10, 2), ofSelectable, U'b');
    TView* currentDuringRun = nullptr;
    bool modalDuringRun = false;
    bool shownDuringRun = false;
    // The callback runs inside the modal loop, the only moment at which the modal state can be
    // seen. It notes what it finds in local variables, and the expectations follow once ExecView
    // has returned.
    button->OnEvent = [&](TProbe& self, TEvent& event) {
        if (event.What == evKeyDown && event.Key.Code == 'y') {
            currentDuringRun = Desk().Current;
            modalDuringRun = dialog->GetState(sfModal);
            // The dialog starts at global (20,6) and the button one cell further in, at (21,7).
            // After the run the same cell has to show the window's fill again.
            shownDuringRun = CharAt(21, 7) == U'b';
            // EndModal is called on the button, not on the dialog. The call has to reach the modal
            // view that encloses it, and its argument becomes the result of ExecView.
            self.EndModal(cmYes);
            self.ClearEvent(event);
        }
    };
    Screen.PushKeys({'a', 'y', 'n'});

    EXPECT_EQ(Desk().ExecView(dialog), cmYes);
    // The window underneath heard none of it.
    EXPECT_EQ(Log, (Lines{"dialog key a", "button key a", "dialog key y", "button key y"}));
    EXPECT_EQ(currentDuringRun, dialog);
    EXPECT_TRUE(modalDuringRun);
    EXPECT_TRUE(shownDuringRun);

    EXPECT_EQ(Desk().Current, window);
    EXPECT_TRUE(window->GetState(sfFocused));
    // ExecView only borrows the dialog: it inserts it, runs it and takes it out again. The caller
    // still owns it and deletes it after looking at its state.
    EXPECT_EQ(dialog->Owner, nullptr);
    EXPECT_FALSE(dialog->GetState(sfModal));
    EXPECT_TRUE(dialog->Options & ofSelectable);
    EXPECT_EQ(CharAt(21, 7), U'w');
    delete dialog;

    // The loop read nothing past the key that ended it.
    TEvent next;
    App.GetProgramEvent(next);
    EXPECT_EQ(Describe(next), "key n");
}

// ---- Command sets -------------------------------------------------------------------------

TEST_F(TvCoreTest, CommandSetChangesAreBroadcastOnceFromIdle) {
    auto* watcher = AddProbe(Desk(), "watcher", TRect(0, 0, 1, 1));
    watcher->LogBroadcasts = true;
    App.Idle();  // the start announces the whole set
    EXPECT_EQ(Log, Lines{"watcher broadcast 52"});

    struct Step {
        std::function<void()> Change;
        bool Broadcast;
    };
    // Each step builds on the state left by the one before. The third counts as a change because
    // cmSave was disabled, although cmSaveAs was enabled already; the fourth alters nothing, so it
    // must send nothing.
    const Step steps[] = {
        {[] { TView::DisableCommand(cmSave); }, true},
        {[] { TView::DisableCommand(cmSave); }, false},  // already disabled
        {[] { TView::EnableCommands({cmSave, cmSaveAs}); }, true},
        {[] { TView::EnableCommand(cmSaveAs); }, false},
        {[] { TView::DisableCommands({cmSave, cmSaveAs}); }, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        Log.clear();
        steps[i].Change();
        // The change only raises the flag; the broadcast waits for Idle. The second Idle below
        // must stay silent, which shows that the first one lowered the flag again.
        EXPECT_EQ(TView::CommandSetChanged, steps[i].Broadcast);
        App.Idle();
        App.Idle();
        EXPECT_EQ(Log, steps[i].Broadcast ? Lines{"watcher broadcast 52"} : Lines{});
    }
    EXPECT_FALSE(TView::CommandEnabled(cmSave));
    EXPECT_FALSE(TView::CommandEnabled(cmSaveAs));
    EXPECT_TRUE(TView::CommandEnabled(cmSaveAll));
}

TEST_F(TvCoreTest, TheLoopBroadcastsCommandChangesBeforeItWaitsForTheNextEvent) {
    auto* watcher = AddProbe(Desk(), "watcher", TRect(0, 0, 1, 1));
    watcher->LogBroadcasts = true;
    auto* window = AddWindow("window", TRect(0, 0, 10, 5));
    window->OnEvent = [](TProbe&, TEvent& event) {
        if (event.What == evKeyDown && event.Key.Code == 'd') TView::DisableCommand(cmProbe);
    };
    Screen.PushKeys({'d', 'e'});
    Log.clear();
    RunScript();
    // The first broadcast comes from the program's start. The second stands between the two keys,
    // so a change made while "d" is handled is announced before "e" is read, and views can update
    // themselves in time.
    EXPECT_EQ(Log, (Lines{"watcher broadcast 52", "window key d", "watcher broadcast 52",
                          "window key e"}));
}

// ---- The program --------------------------------------------------------------------------

// Logs the Init calls; the menu bar and the status line belong to other views.
class TOrderApp : public TApplication {
public:
    // Initialize is called from this constructor's body because it calls the virtual Init methods.
    // During a base class constructor the overrides below would not be reached yet, and Calls
    // would not be bound to its vector.
    TOrderApp(TScreen& screen, Lines& calls) : TApplication(screen), Calls(calls) { Initialize(); }

    TMenuBar* InitMenuBar(TRect bounds) override {
        Calls.push_back("menu bar " + testing::PrintToString(bounds));
        return TApplication::InitMenuBar(bounds);
    }
    TStatusLine* InitStatusLine(TRect bounds) override {
        Calls.push_back("status line " + testing::PrintToString(bounds));
        return TApplication::InitStatusLine(bounds);
    }
    TDeskTop* InitDeskTop(TRect bounds) override {
        Calls.push_back("desktop " + testing::PrintToString(bounds));
        return TApplication::InitDeskTop(bounds);
    }

    // This is a reference to the caller's vector, which has to live as long as the program. The
    // test declares it first, so it goes last.
    Lines& Calls;
};

TEST(TvProgramTest, InitializeBuildsTheDeskTopBetweenTheBarRows) {
    TMemoryScreen screen({80, 25});
    Lines calls;
    TOrderApp app(screen, calls);
    // The desktop is made first and the bars after it. Each method is given the whole screen, so
    // cutting that down to a row or to the space between the rows is left to the methods
    // themselves.
    EXPECT_EQ(calls, (Lines{"desktop (0,0)-(80,25)", "status line (0,0)-(80,25)",
                            "menu bar (0,0)-(80,25)"}));
    ASSERT_NE(app.DeskTop, nullptr);
    // Neither bar exists here, yet the desktop still leaves rows 0 and 24 free. The program's only
    // child is then the desktop, which is also current and focused.
    EXPECT_EQ(app.StatusLine, nullptr);
    EXPECT_EQ(app.MenuBar, nullptr);
    EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, 80, 24));
    EXPECT_EQ(app.Children(), std::vector<TView*>{app.DeskTop});
    EXPECT_EQ(app.Current, app.DeskTop);
    EXPECT_TRUE(app.DeskTop->GetState(sfSelected | sfFocused));
    EXPECT_EQ(TProgram::Application, &app);
    EXPECT_EQ(screen.Text(0, 1, 2), "░░");
    EXPECT_GT(screen.Flushes, 0);
}

TEST(TvProgramTest, QuitEndsTheRunOnceEveryViewAgrees) {
    for (int refusals : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << refusals << " refusals");
        TMemoryScreen screen({80, 25});
        TTestApp app(screen);
        Lines log;
        auto* window = new TProbe(TRect(0, 0, 10, 5), "window", &log, U'w', ofSelectable);
        app.DeskTop->Insert(window);
        int left = refusals;
        // A refusal is counted only for cmQuit; the condition short-circuits for other commands.
        // With one refusal, left is 1 at the first quit, which is refused, and 0 at the second,
        // which is granted.
        window->OnValid = [&](uint16_t command) { return command != cmQuit || left-- <= 0; };
        screen.Push(TEvent::Command(cmQuit));
        screen.PushKey('a');
        screen.Push(TEvent::Command(cmQuit));
        screen.PushKey('b');
        screen.Push(TEvent::Command(cmQuit));
        screen.PushKey('c');
        app.Run();
        Lines keys;
        for (const std::string& line : log) {
            if (line.starts_with("window key")) keys.push_back(line);
        }
        const Lines heard = {"window key a", "window key b"};
        // One key stands after each quit in the script, so the keys heard count the refusals: none
        // gives no key, one gives "a", two give "a" and "b". The key "c" stays unread because the
        // run has ended by then.
        EXPECT_EQ(keys, Lines(heard.begin(), heard.begin() + refusals));
    }
}

// A status line with one visible item, F2, and the hidden Alt+X.
class TStatusApp : public TApplication {
public:
    explicit TStatusApp(TScreen& screen) : TApplication(screen) { Initialize(); }
    TStatusLine* InitStatusLine(TRect bounds) override {
        // An item with empty text takes no room on the line, but its key still works. Alt+X can
        // thus quit the program without being shown.
        return new TStatusLine(bounds, {TStatusDef{0, 0xFFFF, {{"~F2~ Probe", kbF(2), cmProbe},
                                                               {"", kbAlt('X'), cmQuit}}}});
    }
};

TEST(TvProgramTest, TheStatusLineTurnsKeysIntoCommandsBeforeAnyViewSeesThem) {
    TMemoryScreen screen({80, 25});
    TStatusApp app(screen);
    Lines log;
    // Even a view that looks first, and a modal view with its own loop, get the command.
    auto* early = new TProbe(TRect(0, 0, 1, 1), "early", &log, U'e', ofPreProcess);
    app.DeskTop->Insert(early);
    auto* window = new TProbe(TRect(0, 0, 10, 5), "window", &log, U'w', ofSelectable);
    app.DeskTop->Insert(window);
    auto* dialog = new TProbeGroup(TRect(20, 5, 40, 10), "dialog", &log);
    auto* button = new TProbe(TRect(1, 1, 9, 2), "button", &log, U'b', ofSelectable);
    dialog->Insert(button);
    button->OnEvent = [](TProbe& self, TEvent& event) {
        if (event.What == evKeyDown && event.Key.Code == kbEsc) self.EndModal(cmCancel);
    };
    // F2 is pressed while the dialog runs. Its command goes to the dialog and its button only; the
    // pre-process view on the desktop stays out of it because the modal view has the events to
    // itself.
    screen.PushKeys({kbF(2), 'a', kbEsc});
    EXPECT_EQ(app.DeskTop->ExecView(dialog), cmCancel);
    delete dialog;

    screen.PushKeys({kbF(2), 'b', kbAlt('X'), 'c'});
    app.Run();
    // The first six lines are from the modal run and the rest from the program's loop. The last
    // two are the quit command, which the views hear before the program acts on it; the key "c"
    // behind it is not read.
    EXPECT_EQ(log, (Lines{"dialog command 700", "button command 700", "dialog key a",
                          "button key a", "dialog key 27", "button key 27", "early command 700",
                          "window command 700", "early key b", "window key b", "early command 1",
                          "window command 1"}));
    EXPECT_EQ(app.StatusLine->GetBounds(), TRect(0, 24, 80, 25));
    // The desktop is the first child and so the lowest, with the status line above it, although
    // the desktop was already there when the status line was made.
    EXPECT_EQ(app.Children().front(), app.DeskTop);
}

TEST_F(TvCoreTest, PutEventComesBeforeTheNextEventOfTheScreen) {
    auto* window = AddWindow("window", TRect(0, 0, 10, 5));
    window->OnEvent = [](TProbe& self, TEvent& event) {
        if (event.What == evKeyDown && event.Key.Code == 'p') {
            // Two events are put back while a single key is handled. They come out in the order
            // they went in, and both before "q", which was waiting in the screen's own queue.
            self.PutEvent(TEvent::Command(cmProbe));
            self.PutEvent(TEvent::KeyDown('r'));
        }
    };
    Screen.PushKeys({'p', 'q'});
    Log.clear();
    RunScript();
    EXPECT_EQ(Log, (Lines{"window key p", "window command 700", "window key r", "window key q"}));
}

TEST_F(TvCoreTest, FocusedViewPlacesTheCursor) {
    auto* window = AddWindow("window", TRect(10, 5, 30, 10));
    window->SetCursor(3, 1);
    window->ShowCursor();
    // The window starts at global (10,6), so the cursor at its cell (3,1) stands at (13,7) on the
    // screen.
    EXPECT_EQ(Screen.CursorAt, TPoint(13, 7));
    EXPECT_TRUE(Screen.CursorVisible);
    // The window is 20 cells wide, so 19 is its last column. A cursor outside its view is hidden,
    // not moved to the edge, and shows again as soon as it is back inside.
    window->SetCursor(20, 1);  // past its right edge
    EXPECT_FALSE(Screen.CursorVisible);
    window->SetCursor(3, 1);
    EXPECT_TRUE(Screen.CursorVisible);
    window->HideCursor();
    EXPECT_FALSE(Screen.CursorVisible);
    window->ShowCursor();
    // A view on top that shows no cursor has the focus now; the loop flushes before it waits.
    AddWindow("top", TRect(40, 5, 50, 10));
    App.FlushScreen();
    EXPECT_FALSE(Screen.CursorVisible);
}

TEST_F(TvCoreTest, ResizedScreenMovesTheViewsByTheirGrowModeAndRedrawsAll) {
    auto* stretch = AddProbe(Desk(), "stretch", TRect(0, 0, 40, 2), 0, U'S');
    stretch->GrowMode = gfGrowHiX;
    auto* corner = AddProbe(Desk(), "corner", TRect(70, 20, 80, 22), 0, U'C');
    corner->GrowMode = gfGrowAll;
    auto* fixed = AddProbe(Desk(), "fixed", TRect(2, 10, 6, 12), 0, U'F');
    corner->LogBroadcasts = true;

    Screen.ResizeTo({100, 30});
    RunScript();
    EXPECT_EQ(Screen.Size(), TPoint(100, 30));
    EXPECT_EQ(App.GetBounds(), TRect(0, 0, 100, 30));
    EXPECT_EQ(Desk().GetBounds(), TRect(0, 1, 100, 29));
    EXPECT_EQ(Desk().Background->GetBounds(), TRect(0, 0, 100, 28));
    // The desktop grew by 20 columns and 5 rows. With gfGrowHiX only the right edge follows, from
    // 40 to 60; with gfGrowAll all four edges do, so the corner view keeps its size and its
    // distance from the bottom right; without a mode nothing moves.
    EXPECT_EQ(stretch->GetBounds(), TRect(0, 0, 60, 2));
    EXPECT_EQ(corner->GetBounds(), TRect(90, 25, 100, 27));
    EXPECT_EQ(fixed->GetBounds(), TRect(2, 10, 6, 12));
    ExpectDeskShows({{TRect(0, 1, 60, 3), U'S', false},
                     {TRect(90, 26, 100, 28), U'C', false},
                     {TRect(2, 11, 6, 13), U'F', false}});
    EXPECT_EQ(Screen.Row(0), std::string(100, ' '));
    EXPECT_EQ(Screen.Row(29), std::string(100, ' '));
    EXPECT_NE(std::find(Log.begin(), Log.end(), "corner broadcast 63"), Log.end());

    Screen.ResizeTo({60, 20});
    RunScript();
    EXPECT_EQ(Desk().GetBounds(), TRect(0, 1, 60, 19));
    // The change is now 40 columns and 10 rows less, counted from the sizes just reached: the
    // right edge goes from 60 to 20 and the corner view from column 90 to 50. Both end up 20
    // columns short of where they began, as the screen does.
    EXPECT_EQ(stretch->GetBounds(), TRect(0, 0, 20, 2));
    EXPECT_EQ(corner->GetBounds(), TRect(50, 15, 60, 17));
    ExpectDeskShows({{TRect(0, 1, 20, 3), U'S', false},
                     {TRect(50, 16, 60, 18), U'C', false},
                     {TRect(2, 11, 6, 13), U'F', false}});
}

// ---- The desktop --------------------------------------------------------------------------

TEST_F(TvCoreTest, TileSharesTheDeskTopWithTheTopWindowFirst) {
    // Top window first, then the ones below it.
    const std::vector<std::vector<TRect>> layouts = {
        {TRect(0, 0, 80, 23)},
        {TRect(0, 0, 40, 23), TRect(40, 0, 80, 23)},
        {TRect(0, 0, 40, 11), TRect(40, 0, 80, 11), TRect(0, 11, 80, 23)},
        {TRect(0, 0, 40, 11), TRect(40, 0, 80, 11), TRect(0, 11, 40, 23), TRect(40, 11, 80, 23)},
    };
    for (size_t count = 1; count <= 7; ++count) {
        SCOPED_TRACE(testing::Message() << count << " windows");
        std::vector<TProbe*> windows;  // top first
        for (size_t i = 0; i < count; ++i) {
            int at = int(i);
            // Each new window goes to the front of the vector because it is inserted on top of the
            // others. That gives the same order as the layouts above.
            windows.insert(windows.begin(), AddWindow("w", TRect(at, at, at + 12, at + 4)));
        }
        // This view is selectable but not tileable, and the next one is tileable but hidden.
        // Neither may be moved, nor may a share of the desktop be kept for them.
        auto* fixed = AddProbe(Desk(), "fixed", TRect(70, 0, 80, 3), ofSelectable);
        auto* hidden = AddWindow("hidden", TRect(1, 1, 5, 5));
        hidden->Hide();
        TEvent tile = TEvent::Command(cmTile);
        App.HandleEvent(tile);
        EXPECT_EQ(tile.What, evNothing);

        if (count <= layouts.size()) {
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(windows[i]->GetBounds(), layouts[count - 1][i]) << i;
        }
        // However many there are, every cell of the desktop belongs to exactly one window.
        std::vector<int> cover(80 * 23);
        for (TProbe* window : windows) {
            TRect r = window->GetBounds();
            EXPECT_FALSE(r.Empty());
            for (int y = r.A.Y; y < r.B.Y; ++y) {
                for (int x = r.A.X; x < r.B.X; ++x) {
                    // This has to come before the counter is touched: a window reaching outside
                    // the desktop would index past the vector.
                    ASSERT_TRUE(x >= 0 && x < 80 && y >= 0 && y < 23);
                    ++cover[size_t(y * 80 + x)];
                }
            }
        }
        EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), 80 * 23);
        EXPECT_EQ(fixed->GetBounds(), TRect(70, 0, 80, 3));
        EXPECT_EQ(hidden->GetBounds(), TRect(1, 1, 5, 5));

        // DeskViews returns a copy of the list, so views can be destroyed while the loop runs over
        // it. The background stays, and the next round starts from an empty desktop.
        for (TView* view : DeskViews()) {
            if (view != Desk().Background) Desk().Destroy(view);
        }
    }
}

TEST_F(TvCoreTest, CascadeStacksTheWindowsWithTheTopOneDeepest) {
    auto* bottom = AddWindow("bottom", TRect(30, 10, 40, 15), U'1');
    auto* middle = AddWindow("middle", TRect(0, 0, 10, 5), U'2');
    auto* fixed = AddProbe(Desk(), "fixed", TRect(70, 0, 80, 3), ofSelectable);
    auto* top = AddWindow("top", TRect(50, 10, 60, 15), U'3');
    TEvent cascade = TEvent::Command(cmCascade);
    App.HandleEvent(cascade);
    EXPECT_EQ(cascade.What, evNothing);
    EXPECT_EQ(bottom->GetBounds(), TRect(0, 0, 80, 23));
    EXPECT_EQ(middle->GetBounds(), TRect(1, 1, 80, 23));
    // Each window starts one cell further right and down than the one below it, and all of them
    // reach the desktop's bottom right corner. The probe between the middle and the top window is
    // not tileable, so it uses up no step.
    EXPECT_EQ(top->GetBounds(), TRect(2, 2, 80, 23));
    EXPECT_EQ(fixed->GetBounds(), TRect(70, 0, 80, 3));
    EXPECT_EQ(Desk().Current, top);
    // The title rows of the windows below show above each other.
    EXPECT_EQ(Screen.Text(0, 1, 4), "1111");
    EXPECT_EQ(Screen.Text(0, 2, 4), "1222");
    // On screen row 3 the three left edges lie side by side: the bottom window shows in column 0,
    // the middle one in column 1 and the top one from column 2 on.
    EXPECT_EQ(Screen.Text(0, 3, 4), "1233");
}

TEST_F(TvCoreTest, NextBringsTheBottomWindowUpAndPrevSendsTheTopOneDown) {
    TEvent next = TEvent::Command(cmNext);
    App.HandleEvent(next);  // no window: nothing to do
    EXPECT_EQ(Desk().Current, nullptr);

    AddWindow("w1", TRect(10, 5, 30, 10), U'1');
    AddWindow("w2", TRect(10, 5, 30, 10), U'2');
    AddWindow("w3", TRect(10, 5, 30, 10), U'3');
    AddProbe(Desk(), "plain", TRect(0, 0, 1, 1));
    // Lists the windows from bottom to top, then the current one and the character seen at a cell
    // that all three cover, so stacking, selection and drawing are compared at once. It reads the
    // current view's name, so it can be called only while there is one.
    auto order = [&] {
        std::string names;
        for (TView* view : DeskViews()) {
            auto* probe = dynamic_cast<TProbe*>(view);
            if (probe && probe->Name != "plain") names += probe->Name + " ";
        }
        return names + "current " + static_cast<TProbe*>(Desk().Current)->Name + " shows " +
               std::string(1, char(CharAt(15, 7)));
    };
    EXPECT_EQ(order(), "w1 w2 w3 current w3 shows 3");
    const struct {
        uint16_t Command;
        const char* After;
    } steps[] = {
        {cmNext, "w2 w3 w1 current w1 shows 1"},
        {cmNext, "w3 w1 w2 current w2 shows 2"},
        {cmPrev, "w2 w3 w1 current w1 shows 1"},
        {cmPrev, "w1 w2 w3 current w3 shows 3"},
        {cmPrev, "w3 w1 w2 current w2 shows 2"},
    };
    for (const auto& step : steps) {
        TEvent event = TEvent::Command(step.Command);
        App.HandleEvent(event);
        EXPECT_EQ(event.What, evNothing);
        EXPECT_EQ(order(), step.After) << step.Command;
    }
    // The windows that cmPrev sent down have to stop above the background, or it would cover them.
    EXPECT_EQ(Desk().Children().front(), Desk().Background);
}

// ---- The in-memory screen -----------------------------------------------------------------

TEST(TvMemoryScreenTest, ScriptedEventsComeInOrderThenTheScriptEnds) {
    TMemoryScreen screen({20, 4});
    EXPECT_EQ(screen.Size(), TPoint(20, 4));
    EXPECT_EQ(screen.Row(3), std::string(20, ' '));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one. The lone byte 0xFF is not valid UTF-8 and is expected to produce no key: the log goes
    // from é straight to "b".
    screen.PushText("aé\xFF" "b");
    screen.PushClick({3, 2}, true);
    screen.PushKeys({kbF(10), kbAlt('x')});
    int refills = 1;
    screen.OnEmpty = [&] {
        // The callback is asked when the queue is empty. The first time it adds a key and returns
        // true, so reading goes on; the second time it returns false, and the screen ends the
        // script with the exception caught below.
        if (refills-- <= 0) return false;
        screen.PushKey(kbEsc);
        return true;
    };

    Lines events;
    TEvent event;
    try {
        for (;;) {
            ASSERT_TRUE(screen.ReadEvent(event, -1));
            events.push_back(Describe(event));
            // Only the press of a double click carries the Double flag, so "double" is expected
            // after "mouse down" and not after "mouse up".
            if (event.What & evMouse) events.back() += event.Mouse.Double ? " double" : "";
        }
    } catch (const TScriptEnd&) {
    }
    EXPECT_EQ(events, (Lines{"key a", "key 233", "key b", "mouse down 3,2 double", "mouse up 3,2",
                             "key " + std::to_string(kbF(10)), "key " + std::to_string(kbAlt('X')),
                             "key 27"}));
}

}  // namespace
