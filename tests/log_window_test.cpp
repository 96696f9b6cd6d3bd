// TLogWindow and TLogView on the in-memory screen: the window's place and size on a
// 25- and a 50-row screen, the rows as lines arrive, the 200-line limit, the colour
// markup, long lines kept whole and wrapped, and scrolling back by keys, mouse and new lines.
#include "app/log_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/converter_app.h"
#include "core/markup.h"
#include "core/log_lines.h"
#include "geometry_printers.h"
#include "tv/desktop.h"
#include "program_script.h"
#include "test_support.h"
#include "tv/memory_screen.h"

namespace {

std::string LineText(int number) { return "line " + std::to_string(number); }

size_t CharCount(std::string_view text) {
    size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

class LogWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        App.reset();
        Screen.reset();
    }

    // The program on a screen of `rows`, with a log window of its own on the desktop.
    void Start(int rows = 25) {
        Screen = std::make_unique<TMemoryScreen>(TPoint{80, rows});
        App = std::make_unique<TConverterApp>(*Screen);
        Log = new TLogWindow("/tapes/GAME.RAW", *Screen, App->DeskTop->Size.Y);
        App->InsertWindow(Log);
        View = Log->LogView;
    }

    bool Run() { return RunUntilScriptEnds(*App); }

    void AddLines(int from, int to) {
        for (int i = from; i <= to; ++i) Log->AddLine(LineText(i));
    }

    // Row r of the view as shown, from the view's column 0, with trailing blanks.
    std::string ViewRow(int r) const { return Screen->Text(2, 2 + r, View->Size.X); }
    std::string Shown(int r) const {
        std::string row = ViewRow(r);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    uint8_t ViewAttr(int column, int r) const { return Screen->Attr(2 + column, 2 + r); }

    std::unique_ptr<TMemoryScreen> Screen;
    std::unique_ptr<TConverterApp> App;
    TLogWindow* Log = nullptr;
    TLogView* View = nullptr;
    FreshCommandSet Commands;
};

// ---- Geometry ----

struct TScreenCase {
    int Rows;
    int ViewRows;
};

void PrintTo(const TScreenCase& c, std::ostream* out) {
    *out << c.Rows << " rows, a view of " << c.ViewRows;
}

class LogWindowGeometryTest : public LogWindowTest,
                              public ::testing::WithParamInterface<TScreenCase> {};

// The window that File > Open makes: 80 x 23 at the desktop's origin, or 80 x 49 on a
// 50-row screen, where its bottom frame line lies below the desktop under the status line.
// On a tall screen of fewer rows it is one row taller than the desktop, so that the view's
// last row is the desktop's last; on more rows it stays 49 rows tall.
TEST_P(LogWindowGeometryTest, FileOpenMakesTheWindowOfTheScreensHeight) {
    const TScreenCase& c = GetParam();
    Screen = std::make_unique<TMemoryScreen>(TPoint{80, c.Rows});
    App = std::make_unique<TConverterApp>(*Screen);
    Screen->PushKey(kbF(3));
    Screen->PushText("/tapes/GAME.RAW");
    Screen->PushKey(kbEnter);
    EXPECT_FALSE(Run());
    TLogWindow* window = App->LogWindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(App->DeskTop->GetBounds(), TRect(0, 1, 80, c.Rows - 1));
    EXPECT_EQ(window->GetBounds(), TRect(0, 0, 80, c.ViewRows + 2));
    EXPECT_EQ(window->LogView->GetBounds(), TRect(2, 1, 79, c.ViewRows + 1));
    EXPECT_EQ(window->Flags, wfClose);
    EXPECT_EQ(window->Number, wnNoNumber);

    const int last = c.ViewRows + 1;  // the screen row of the view's last row
    EXPECT_EQ(Screen->Text(0, 1, 5), "╔═[■]");
    EXPECT_EQ(Screen->Text(79, 1, 1), "╗");
    EXPECT_EQ(Screen->Row(1).find("[↑]"), std::string::npos);
    EXPECT_EQ(Screen->Row(1).find("[↕]"), std::string::npos);
    EXPECT_EQ(Screen->Text(79, 2, 1), "▲");
    EXPECT_EQ(Screen->Text(79, last, 1), "▼");
    for (int y = 2; y <= last; ++y) {
        EXPECT_EQ(Screen->Text(0, y, 2), "║ ") << "row " << y;
        EXPECT_EQ(Screen->Attr(1, y), 0x17) << "row " << y;
    }
    if (c.ViewRows + 2 <= c.Rows - 2) {
        // The whole window fits on the desktop.
        EXPECT_EQ(Screen->Text(0, last + 1, 1), "╚");
        EXPECT_EQ(Screen->Text(79, last + 1, 1), "╝");
    } else {
        // Its bottom line lies below the desktop, its view's last row is the desktop's last.
        EXPECT_EQ(last, c.Rows - 2);
        for (int y = 0; y < c.Rows; ++y) EXPECT_EQ(Screen->Row(y).find("╚"), std::string::npos);
    }
    EXPECT_EQ(Screen->Text(0, c.Rows - 1, 20), " Alt-X Exit  F3 Open");

    // The newest line stands in the view's last row, on the screen.
    for (int i = 1; i <= 60; ++i) window->AddLine(LineText(i));
    EXPECT_EQ(Screen->Text(2, last, 8), "line 60 ");
}

INSTANTIATE_TEST_SUITE_P(Screens, LogWindowGeometryTest,
                         ::testing::Values(TScreenCase{25, 21}, TScreenCase{43, 40},
                                           TScreenCase{46, 43}, TScreenCase{49, 46},
                                           TScreenCase{50, 47}, TScreenCase{60, 47}),
                         [](const auto& info) { return "Rows" + std::to_string(info.param.Rows); });

// Zoom, Size/Move by keys and dragging the title bar leave the window where it is.
TEST_F(LogWindowTest, CannotBeMovedResizedOrZoomed) {
    Start();
    const TRect bounds = Log->GetBounds();
    Screen->PushKeys({kbF(5), kbCtrlF(5), kbLeft, kbShiftLeft, kbEnter, kbAlt('W'), 'z'});
    Screen->Push(TEvent::MouseAt(evMouseDown, {40, 1}));
    Screen->Push(TEvent::MouseAt(evMouseMove, {30, 6}));
    Screen->Push(TEvent::MouseAt(evMouseUp, {30, 6}, 0));
    EXPECT_FALSE(Run());
    EXPECT_EQ(Log->GetBounds(), bounds);
    EXPECT_EQ(Screen->Text(0, 1, 5), "╔═[■]");
}

// Bounds set from outside: the view keeps its origin and grows with the window.
TEST_F(LogWindowTest, ViewFollowsTheWindowsSize) {
    Start();
    AddLines(1, 30);
    Log->Locate(TRect(0, 0, 60, 15));
    EXPECT_EQ(View->GetBounds(), TRect(2, 1, 59, 14));
    EXPECT_EQ(Shown(12), LineText(30));
    EXPECT_EQ(Shown(0), LineText(18));
}

// A terminal that grows to a tall screen gives the window a tall screen's rows; the newest
// line stays in the last row and the scroll bar keeps the log's range.
TEST_F(LogWindowTest, TerminalResizeKeepsTheNewestLineInTheLastRow) {
    Start();
    AddLines(1, 60);
    Screen->ResizeTo({80, 50});
    EXPECT_FALSE(Run());
    ASSERT_EQ(Log->GetBounds(), TRect(0, 0, 80, 49));
    ASSERT_EQ(View->Size.Y, 47);
    EXPECT_EQ(Shown(46), LineText(60));
    EXPECT_EQ(Shown(0), LineText(14));
    EXPECT_EQ(View->VScrollBar->Value, 60);
    EXPECT_EQ(View->VScrollBar->Min, 1);
    EXPECT_EQ(View->VScrollBar->Max, 60);
    EXPECT_EQ(View->VScrollBar->PgStep, 47);
    Log->AddLine(LineText(61));
    EXPECT_EQ(Shown(46), LineText(61));
}

// After any resizes the window has the bounds that a fresh start at the last size gives,
// whatever the sizes before: 80 columns, 23 rows or a tall screen's.
TEST_F(LogWindowTest, AfterResizesTheWindowIsAsAFreshStartMakesIt) {
    const std::vector<std::vector<TPoint>> runs = {
        {{100, 35}, {80, 25}, {120, 45}},
        {{120, 45}, {80, 25}, {100, 35}},
        {{80, 25}, {120, 45}, {100, 50}},
        {{100, 50}, {60, 20}, {80, 25}},
        {{120, 45}, {10, 3}, {130, 60}},
        {{80, 25}, {200, 44}},
    };
    for (const std::vector<TPoint>& sizes : runs) {
        const TPoint last = sizes.back();
        SCOPED_TRACE(testing::Message() << "from " << sizes.front().X << "x" << sizes.front().Y
                                        << " to " << last.X << "x" << last.Y);
        Screen = std::make_unique<TMemoryScreen>(last);
        App = std::make_unique<TConverterApp>(*Screen);
        const TRect fresh = TLogWindow("/tapes/GAME.RAW", *Screen, App->DeskTop->Size.Y).GetBounds();
        App.reset();

        Screen = std::make_unique<TMemoryScreen>(sizes.front());
        App = std::make_unique<TConverterApp>(*Screen);
        Screen->PushKey(kbF(3));
        Screen->PushText("/tapes/GAME.RAW");
        Screen->PushKey(kbEnter);
        EXPECT_FALSE(Run());
        for (size_t i = 1; i < sizes.size(); ++i) {
            Screen->ResizeTo(sizes[i]);
            EXPECT_FALSE(Run());
        }
        ASSERT_NE(App->LogWindow, nullptr);
        EXPECT_EQ(App->LogWindow->GetBounds(), fresh);
        EXPECT_EQ(App->LogWindow->LogView->GetBounds(),
                  TRect(2, 1, fresh.B.X - 1, fresh.B.Y - 1));
        App.reset();
    }
}

// Once Window > Tile has placed it, it follows the desktop as the other windows do, in
// proportion, so that windows tiled side by side stay side by side.
TEST_F(LogWindowTest, ATiledWindowFollowsTheDesktopInProportion) {
    Start();
    Screen->ResizeTo({120, 45});
    Screen->PushKeys({kbAlt('W'), 't'});
    EXPECT_FALSE(Run());
    ASSERT_EQ(Log->GetBounds(), TRect(0, 0, 120, 43));
    Screen->ResizeTo({80, 25});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Log->GetBounds(), TRect(0, 0, 80, 23));
    Screen->ResizeTo({100, 35});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Log->GetBounds(), TRect(0, 0, 100, 33));
}

// Window > Tile fits the tall window into the desktop, one row shorter; the view follows.
TEST_F(LogWindowTest, TileOnTheTallScreenKeepsTheNewestLineInTheLastRow) {
    Start(50);
    AddLines(1, 60);
    Screen->PushKeys({kbAlt('W'), 't'});
    EXPECT_FALSE(Run());
    ASSERT_EQ(Log->GetBounds(), TRect(0, 0, 80, 48));
    ASSERT_EQ(View->Size.Y, 46);
    EXPECT_EQ(Shown(45), LineText(60));
    EXPECT_EQ(Screen->Text(0, 48, 1), "╚");
    EXPECT_EQ(View->VScrollBar->Max, 60);
}

// ---- Lines and rows ----

TEST_F(LogWindowTest, EmptyLogDrawsBlankRowsInTheBaseColour) {
    Start();
    EXPECT_EQ(View->Count, 0);
    EXPECT_EQ(View->TopLine, 1);
    EXPECT_EQ(View->BaseColor, 23);
    EXPECT_EQ(View->VScrollBar->Value, 0);
    for (int r = 0; r < 21; ++r) {
        EXPECT_EQ(ViewRow(r), std::string(77, ' ')) << "row " << r;
        for (int x = 0; x < 77; ++x) {
            ASSERT_EQ(ViewAttr(x, r), 0x17) << "row " << r << " column " << x;
        }
    }
}

TEST_F(LogWindowTest, LinesStandFromTheFirstRowUntilTheViewIsFull) {
    Start();
    Log->AddLine(LineText(1));
    EXPECT_EQ(Shown(0), LineText(1));
    EXPECT_EQ(Shown(1), "");

    AddLines(2, 21);
    EXPECT_EQ(View->TopLine, 1);
    for (int r = 0; r < 21; ++r) EXPECT_EQ(Shown(r), LineText(r + 1));
    const TScrollBar& bar = *View->VScrollBar;
    EXPECT_EQ(bar.Value, 21);
    EXPECT_EQ(bar.Min, 1);
    EXPECT_EQ(bar.Max, 21);
    EXPECT_EQ(bar.PgStep, 21);
    EXPECT_EQ(bar.ArStep, 1);

    // The 22nd scrolls by one.
    Log->AddLine(LineText(22));
    EXPECT_EQ(View->TopLine, 2);
    EXPECT_EQ(Shown(0), LineText(2));
    EXPECT_EQ(Shown(20), LineText(22));
}

TEST_F(LogWindowTest, The201stLineDropsTheOldest) {
    Start();
    AddLines(1, 201);
    EXPECT_EQ(View->Count, 200);
    EXPECT_EQ(View->Lines.front(), LineText(2));
    EXPECT_EQ(View->Lines.back(), LineText(201));
    EXPECT_EQ(View->VScrollBar->Value, 200);
    EXPECT_EQ(View->VScrollBar->Max, 200);
    EXPECT_EQ(Shown(20), LineText(201));
    EXPECT_EQ(Shown(0), LineText(181));
    EXPECT_EQ(View->TopLine, 180);
}

TEST_F(LogWindowTest, SetLineBeyondTheLastEmptiesTheLinesBetween) {
    Start();
    View->SetLine(5, "five");
    EXPECT_EQ(View->Count, 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(View->Lines[size_t(i)], "");
    EXPECT_EQ(Shown(4), "five");
    EXPECT_EQ(View->VScrollBar->Value, 5);

    // Setting a stored line shows it; the count stays.
    AddLines(6, 30);
    View->SetLine(2, "two");
    EXPECT_EQ(View->Count, 30);
    EXPECT_EQ(View->TopLine, 1);
    EXPECT_EQ(Shown(1), "two");
}

// ---- Colour markup ----

struct TRun {
    std::string Text;
    uint8_t Attr;
};

struct TMarkupCase {
    const char* Line;
    std::vector<TRun> Runs;  // what is drawn from column 0; blanks in 0x17 after it
};

TEST_F(LogWindowTest, MarkupSetsColoursAndHidesItself) {
    const TMarkupCase cases[] = {
        {"x|31|y", {{"x", 0x17}, {"y", 0x1F}}},
        {"a||b", {{"a|b", 0x17}}},
        {"abc||", {{"abc", 0x17}}},
        {"abc|31", {{"abc", 0x17}}},
        {"|31|", {}},
        {"abc|31|", {{"abc", 0x17}}},
        {"ab|cd", {{"ab", 0x17}}},  // a lone bar hides the rest
        {"|", {}},
        {"a|||b", {{"a|", 0x17}}},  // "||" then a lone bar
        {"|31|a||b", {{"a|b", 0x1F}}},
        {"|287|x", {{"x", 0x1F}}},  // 287 and 65567 are 31 modulo 256
        {"|65567|x", {{"x", 0x1F}}},
        {"|28|a|0|b", {{"a", 0x1C}, {"b", 0x17}}},  // 0 keeps the cells' base colour
        {"|256|x", {{"x", 0x17}}},
        {"a|x1|b", {{"ab", 0x17}}},  // not a number: ignored
        {"a|31||28|b", {{"a", 0x17}, {"b", 0x1C}}},
        {"|31|\u25A0 Reading file A.RAW", {{"■ Reading file A.RAW", 0x1F}}},
        {"|28|\u25A0 Cannot open A.RAW", {{"■ Cannot open A.RAW", 0x1C}}},
        {"plain", {{"plain", 0x17}}},
    };
    Start();
    for (const TMarkupCase& c : cases) Log->AddLine(c.Line);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const TMarkupCase& c = cases[r];
        SCOPED_TRACE(c.Line);
        std::string text;
        std::vector<uint8_t> attrs;
        for (const TRun& run : c.Runs) {
            text += run.Text;
            // One attribute per character: the square takes three bytes.
            for (unsigned char byte : run.Text) {
                if ((byte & 0xC0) != 0x80) attrs.push_back(run.Attr);
            }
        }
        text += std::string(77 - attrs.size(), ' ');
        attrs.resize(77, 0x17);
        EXPECT_EQ(ViewRow(r), text);
        for (int x = 0; x < 77; ++x) EXPECT_EQ(ViewAttr(x, r), attrs[size_t(x)]) << "column " << x;
    }
    // Every line starts again with the base colour.
    EXPECT_EQ(View->BaseColor, 23);
}

// ---- Whole lines and the right edge ----

TEST_F(LogWindowTest, LinesAreKeptWholeMarkupIncluded) {
    Start();
    Log->AddLine(std::string(120, 'a'));
    EXPECT_EQ(View->Lines[0], std::string(120, 'a'));
    Log->AddLine(Repeat("■", 96) + "abcdef");
    EXPECT_EQ(View->Lines[1], Repeat("■", 96) + "abcdef");

    // A marker past the 100th character still colours what follows it.
    Log->AddLine(Repeat("|31|", 24) + "xy|28|z");
    EXPECT_EQ(View->Lines[2], Repeat("|31|", 24) + "xy|28|z");
    const int row = 2 + 2;  // two rows of each line before it
    EXPECT_EQ(Shown(row), "xyz");
    EXPECT_EQ(ViewAttr(0, row), 0x1F);
    EXPECT_EQ(ViewAttr(2, row), 0x1C);
}

// A line wider than the view goes on in the next row, indented by two, nothing of it lost.
TEST_F(LogWindowTest, TextWiderThanTheViewGoesOnInTheNextRow) {
    Start();
    Log->AddLine(std::string(90, 'w'));
    Log->AddLine("next");
    EXPECT_EQ(ViewRow(0), std::string(77, 'w'));
    EXPECT_EQ(Shown(1), "  " + std::string(13, 'w'));
    EXPECT_EQ(Shown(2), "next");
    EXPECT_EQ(Screen->Text(79, 2, 1), "▲");
    EXPECT_EQ(Screen->Text(0, 2, 2), "║ ");
}

// ---- Long failure and warning lines ----

// A failure on a long path: the reason comes after the path.
std::string LongFailure() {
    return "Cannot convert /tapes/" + std::string(70, 'P') +
           ".BIN: it has 28673 bytes, a machine-code file loaded at 9000h holds at most 28672";
}

// A line too wide for the view goes on in further rows, indented under the text after the
// bullet, broken after a blank where that leaves the row at least half full; the line is
// kept whole, past 100 characters too. Each row keeps the colour of its line.
TEST_F(LogWindowTest, LongLinesGoOnInFurtherRows) {
    Start();
    Log->AddLine(FailureLine(LongFailure()));
    Log->AddLine(WarningLine("The tape in /tapes/GAME.TX2 ends early: in the header block, "
                             "after the type bytes and before the name"));
    Log->AddLine(BulletLine(LongFailure()));
    Log->AddLine(FailureLine("Cannot open /tapes/GAME.RAW"));
    EXPECT_EQ(View->Count, 4);
    EXPECT_EQ(StripMarkup(View->Lines[0]), "■ " + LongFailure());
    struct Row { std::string Text; uint8_t Attr; };
    const Row rows[] = {
        {"■ Cannot convert /tapes/" + std::string(53, 'P'), 0x1C},
        {"  " + std::string(17, 'P') + ".BIN: it has 28673 bytes, a machine-code file loaded at",
         0x1C},
        {"  9000h holds at most 28672", 0x1C},
        {"■ The tape in /tapes/GAME.TX2 ends early: in the header block, after the type", 0x1E},
        {"  bytes and before the name", 0x1E},
        {"■ Cannot convert /tapes/" + std::string(53, 'P'), 0x1F},
        {"  " + std::string(17, 'P') + ".BIN: it has 28673 bytes, a machine-code file loaded at",
         0x1F},
        {"  9000h holds at most 28672", 0x1F},
        {"■ Cannot open /tapes/GAME.RAW", 0x1C},
        {"", 0x17},
    };
    for (int r = 0; r < int(std::size(rows)); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Shown(r), rows[r].Text);
        const int length = int(CharCount(rows[r].Text));
        for (int x = 0; x < 77; ++x) {
            // The indent is blank in the base colour, as is the rest of the row.
            const bool text = x < length && (x >= 2 || rows[r].Text[0] != ' ');
            EXPECT_EQ(ViewAttr(x, r), text ? rows[r].Attr : 0x17) << "column " << x;
        }
    }
    EXPECT_EQ(View->RowsOf(View->Lines[0]), 3);
    EXPECT_EQ(View->RowsOf(View->Lines[2]), 3);
    EXPECT_EQ(View->RowsOf(View->Lines[3]), 1);
}

// The lines stay the log's unit: the scroll bar counts them, and the newest line's last row
// stands in the view's last row. The rows follow the view's width when it changes.
TEST_F(LogWindowTest, AWrappedLineScrollsAsOneLineAndFollowsTheWidth) {
    Start();
    AddLines(1, 19);
    Log->AddLine(FailureLine(LongFailure()));
    EXPECT_EQ(View->VScrollBar->Value, 20);
    EXPECT_EQ(View->VScrollBar->Max, 20);
    EXPECT_EQ(View->TopLine, 2);  // 18 lines and 3 rows
    EXPECT_EQ(Shown(0), LineText(2));
    EXPECT_EQ(Shown(17), LineText(19));
    EXPECT_EQ(Shown(20), "  9000h holds at most 28672");

    // Scrolled back to the top: line 1 first, the failure's first row in the last row.
    Screen->PushKeys({kbHome});
    EXPECT_FALSE(Run());
    EXPECT_EQ(View->TopLine, 1);
    EXPECT_EQ(Shown(0), LineText(1));
    EXPECT_EQ(Shown(19), "■ Cannot convert /tapes/" + std::string(53, 'P'));
    Screen->PushKeys({kbEnd});
    EXPECT_FALSE(Run());
    EXPECT_EQ(Shown(20), "  9000h holds at most 28672");

    // A narrower view: more rows, still ending with the reason in the last row.
    Log->Locate(TRect(0, 0, 60, 8));
    ASSERT_EQ(View->Size, (TPoint{57, 6}));
    EXPECT_EQ(View->RowsOf(View->Lines[19]), 4);
    EXPECT_EQ(Shown(5), "  most 28672");
    EXPECT_EQ(Shown(4), "  bytes, a machine-code file loaded at 9000h holds at");
    EXPECT_EQ(Shown(2), "■ Cannot convert /tapes/" + std::string(33, 'P'));
    EXPECT_EQ(Shown(1), LineText(19));
    EXPECT_EQ(Shown(0), LineText(18));
    EXPECT_EQ(View->TopLine, 18);
    // Lower than the line has rows: its last rows, the reason at the bottom.
    Log->Locate(TRect(0, 0, 40, 6));
    ASSERT_EQ(View->Size, (TPoint{37, 4}));
    EXPECT_EQ(View->RowsOf(View->Lines[19]), 5);
    EXPECT_EQ(Shown(0), "  " + std::string(35, 'P'));
    EXPECT_EQ(Shown(1), "  " + std::string(22, 'P') + ".BIN: it has");
    EXPECT_EQ(Shown(2), "  28673 bytes, a machine-code file");
    EXPECT_EQ(Shown(3), "  loaded at 9000h holds at most 28672");
    EXPECT_EQ(View->TopLine, 20);
}

// ---- Scrolling back ----

TEST_F(LogWindowTest, ScrollingBackByKeysAndMouseAndANewLineJumpsToTheNewest) {
    Start();
    AddLines(1, 30);
    ASSERT_EQ(Shown(0), LineText(10));

    struct Step {
        const char* What;
        std::vector<TEvent> Events;
        int TopLine;
    };
    TEvent wheelUp = TEvent::MouseAt(evMouseWheel, {40, 10}, 0);
    wheelUp.Mouse.Wheel = mwUp;
    const Step steps[] = {
        {"Up three times",
         {TEvent::KeyDown(kbUp), TEvent::KeyDown(kbUp), TEvent::KeyDown(kbUp)},
         7},
        {"Home", {TEvent::KeyDown(kbHome)}, 1},
        {"End", {TEvent::KeyDown(kbEnd)}, 10},
        {"a click on the up arrow",
         {TEvent::MouseAt(evMouseDown, {79, 2}), TEvent::MouseAt(evMouseUp, {79, 2}, 0)},
         9},
        {"PgUp", {TEvent::KeyDown(kbPgUp)}, 1},
        {"PgDn", {TEvent::KeyDown(kbPgDn)}, 9},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        for (const TEvent& event : step.Events) Screen->Push(event);
        EXPECT_FALSE(Run());
        EXPECT_EQ(View->TopLine, step.TopLine);
        EXPECT_EQ(Shown(0), LineText(step.TopLine));
    }
    Screen->Push(wheelUp);
    EXPECT_FALSE(Run());
    EXPECT_LT(View->TopLine, 10);
    EXPECT_EQ(Shown(0), LineText(View->TopLine));

    Log->AddLine(LineText(31));
    EXPECT_EQ(View->TopLine, 11);
    EXPECT_EQ(Shown(20), LineText(31));
}

// Once 200 lines are stored a new line leaves the scroll bar alone: a view scrolled
// back stays at its place in the log, which has moved up by one line.
TEST_F(LogWindowTest, AFullLogScrolledBackStaysWhereItIs) {
    Start();
    AddLines(1, 200);
    Screen->PushKeys({kbUp, kbUp, kbUp, kbUp, kbUp});
    EXPECT_FALSE(Run());
    ASSERT_EQ(View->VScrollBar->Value, 195);
    ASSERT_EQ(Shown(0), LineText(175));
    Log->AddLine(LineText(201));
    EXPECT_EQ(View->VScrollBar->Value, 195);
    EXPECT_EQ(Shown(0), LineText(176));
    EXPECT_EQ(Shown(20), LineText(196));
}

}  // namespace
