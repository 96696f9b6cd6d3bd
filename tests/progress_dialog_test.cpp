// TProgressDialog and TProgressBar on the in-memory screen: the dialog's place and look,
// the caption, the filled cells and how often the bar redraws; and TScreenReport, which
// shows the dialog for the length of a step, writes the step's lines to the log and takes
// a resize during the step.
#include "app/progress_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/converter_app.h"
#include "app/log_window.h"
#include "core/log_lines.h"
#include "app/screen_report.h"
#include "geometry_printers.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "program_script.h"
#include "test_support.h"
#include "tv/memory_screen.h"

namespace {

class ProgressDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        App.reset();
        Screen.reset();
    }

    void Start(int rows = 25) {
        Screen = std::make_unique<TMemoryScreen>(TPoint{80, rows});
        App = std::make_unique<TConverterApp>(*Screen);
    }

    // A dialog as a step shows it: created, then inserted into the desktop.
    void ShowDialog() {
        Dialog = new TProgressDialog(Bar, "");
        App->DeskTop->Insert(Dialog);
        Corner = Dialog->MakeGlobal({0, 0});
    }

    // The bar's row as drawn, and whether every cell has the static-text colour.
    std::string BarRow() const { return Screen->Text(Corner.X + 2, Corner.Y + 4, 36); }
    bool BarInTextColour() const {
        for (int x = 0; x < 36; ++x) {
            if (Screen->Attr(Corner.X + 2 + x, Corner.Y + 4) != colors::kStaticText) return false;
        }
        return true;
    }
    static std::string Filled(int cells) { return Repeat("█", cells) + Repeat("▒", 36 - cells); }

    std::unique_ptr<TMemoryScreen> Screen;
    std::unique_ptr<TConverterApp> App;
    TProgressDialog* Dialog = nullptr;
    TProgressBar* Bar = nullptr;
    TPoint Corner;  // the dialog's top left corner on the screen
    FreshCommandSet Commands;
};

class ProgressDialogPlaceTest : public ProgressDialogTest,
                                public ::testing::WithParamInterface<int> {};

// 40 x 9, centred on the desktop both ways, with an empty title.
TEST_P(ProgressDialogPlaceTest, CentredOnTheDesktopWithCaptionBarAndCancel) {
    const int rows = GetParam();
    Start(rows);
    ShowDialog();
    const int deskRows = rows - 2;
    EXPECT_EQ(Dialog->GetBounds(), TRect(20, (deskRows - 9) / 2, 60, (deskRows - 9) / 2 + 9));
    EXPECT_EQ(Corner, (TPoint{20, 1 + (deskRows - 9) / 2}));
    EXPECT_EQ(Dialog->Title, "");

    // The top frame line holds nothing but the line and the close icon.
    std::string top = Screen->Text(Corner.X, Corner.Y, 40);
    EXPECT_EQ(top, "╔═[■]" + Repeat("═", 34) + "╗");

    EXPECT_EQ(Dialog->Caption->Text, "     Current operation progress       ");
    EXPECT_EQ(Dialog->Caption->GetBounds(), TRect(2, 2, 38, 3));
    EXPECT_EQ(Screen->Text(Corner.X + 2, Corner.Y + 2, 36), "     Current operation progress     ");

    EXPECT_EQ(Bar->GetBounds(), TRect(2, 4, 38, 5));
    EXPECT_EQ(Bar->Max, 100);
    EXPECT_EQ(Bar->Value, 0);
    EXPECT_EQ(Bar->Fill, 0);
    EXPECT_EQ(BarRow(), Filled(0));
    EXPECT_TRUE(BarInTextColour());
    // Left and right of the bar the dialog's own grey.
    EXPECT_EQ(Screen->Text(Corner.X + 1, Corner.Y + 4, 1), " ");
    EXPECT_EQ(Screen->Text(Corner.X + 38, Corner.Y + 4, 1), " ");

    // The Cancel button, centred, the default one, drawn with its shadow.
    TButton* cancel = nullptr;
    for (TView* view : Dialog->Children()) {
        if (auto* button = dynamic_cast<TButton*>(view)) cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetBounds(), TRect(14, 6, 26, 8));
    EXPECT_EQ(cancel->Title, "~C~ancel");
    EXPECT_EQ(cancel->Command, cmCancel);
    EXPECT_EQ(cancel->Flags, bfDefault);
    std::string buttonRow = Screen->Text(Corner.X, Corner.Y + 6, 40);
    size_t at = buttonRow.find("Cancel");
    ASSERT_NE(at, std::string::npos) << buttonRow;
    int textColumn = 0;  // the frame's line takes three bytes a cell
    for (size_t i = 0; i < at; ++i) {
        textColumn += (static_cast<unsigned char>(buttonRow[i]) & 0xC0) != 0x80;
    }
    EXPECT_GE(textColumn, 15) << buttonRow;
    EXPECT_LE(textColumn + 6, 25) << buttonRow;
    EXPECT_NE(Screen->Text(Corner.X, Corner.Y + 7, 40).find("▀▀▀"), std::string::npos);
    EXPECT_EQ(Screen->Attr(Corner.X + textColumn, Corner.Y + 6) & 0xF0, 0x20);  // green face
}

INSTANTIATE_TEST_SUITE_P(Screens, ProgressDialogPlaceTest, ::testing::Values(25, 50),
                         [](const auto& info) { return "Rows" + std::to_string(info.param); });

TEST_F(ProgressDialogTest, CreationInsertsNothing) {
    Start();
    const size_t views = App->DeskTop->Children().size();
    TProgressBar* bar = nullptr;
    auto dialog = std::make_unique<TProgressDialog>(bar, "");
    EXPECT_NE(bar, nullptr);
    EXPECT_EQ(dialog->Owner, nullptr);
    EXPECT_EQ(App->DeskTop->Children().size(), views);
    EXPECT_FALSE(Screen->Shows("Current operation progress"));
}

// The captions of the steps, each centred in the caption's 36 cells in place of the
// first text.
TEST_F(ProgressDialogTest, SetCaptionCentresTheStepsCaption) {
    const char* captions[] = {"Recode RAW file",         "Phase 1 decode",
                              "Phase 2 decode",          "Process CAS file create",
                              "Process BAS file create", "Convert textfile",
                              "Convert BASIC file",      "Convert binary file"};
    Start();
    ShowDialog();
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        Dialog->SetCaption(caption);
        std::string stored = "\x03";
        stored += caption;
        EXPECT_EQ(Dialog->Caption->Text, stored);
        const int length = static_cast<int>(std::string(caption).size());
        const int left = (36 - length) / 2;
        const std::string shown = std::string(size_t(left), ' ') + caption +
                                  std::string(size_t(36 - left - length), ' ');
        EXPECT_EQ(Screen->Text(Corner.X + 2, Corner.Y + 2, 36), shown);
        EXPECT_EQ(Screen->Attr(Corner.X + 2 + left, Corner.Y + 2), colors::kStaticText);
    }
}

// ---- The bar ----

// From a new bar: the cells filled after each value, and how many times the bar was
// drawn for it (the screen is shown once per drawing).
TEST_F(ProgressDialogTest, BarFillsByValueAndRedrawsOnlyWhenTheFillChanges) {
    struct Step {
        int Value;
        int Cells;
        int Redraws;
    };
    const Step steps[] = {
        {0, 0, 0},  // right after creation: nothing
        {1, 0, 0},  // 0.36 cells
        {2, 1, 1},  // 0.72
        {50, 18, 1},
        {51, 18, 0},  // 18.36: the same fill
        {98, 35, 1},  // 35.28
        {99, 36, 1},  // 35.64
        {100, 36, 0},
        {100, 36, 0},
    };
    Start();
    ShowDialog();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Value);
        const int flushes = Screen->Flushes;
        Bar->SetValue(step.Value);
        EXPECT_EQ(Bar->Value, step.Value);
        EXPECT_EQ(Bar->Fill, step.Cells);
        EXPECT_EQ(Screen->Flushes - flushes, step.Redraws);
        EXPECT_EQ(BarRow(), Filled(step.Cells));
        EXPECT_TRUE(BarInTextColour());
    }
}

TEST_F(ProgressDialogTest, FromZeroToHundredInOneRedraw) {
    Start();
    ShowDialog();
    const int flushes = Screen->Flushes;
    Bar->SetValue(0);
    EXPECT_EQ(Screen->Flushes, flushes);
    Bar->SetValue(100);
    EXPECT_EQ(Screen->Flushes - flushes, 1);
    EXPECT_EQ(BarRow(), Filled(36));
    Bar->SetValue(100);
    EXPECT_EQ(Screen->Flushes - flushes, 1);
}

TEST_F(ProgressDialogTest, AValueAboveMaxDrawsAFullBarAndNoMore) {
    Start();
    ShowDialog();
    Bar->SetValue(250);
    EXPECT_EQ(Bar->Fill, 36);
    EXPECT_EQ(BarRow(), Filled(36));
    EXPECT_EQ(Screen->Text(Corner.X + 38, Corner.Y + 4, 1), " ");
}

// Width / Max * Value, rounded with halves away from zero.
TEST(ProgressBarTest, CalcFillRoundsHalvesAwayFromZero) {
    struct Case {
        int Width;
        int32_t Max;
        int32_t Value;
        int Fill;
    };
    const Case cases[] = {
        {36, 100, 0, 0},
        {36, 100, 1, 0},
        {36, 100, 2, 1},
        {36, 100, 50, 18},
        {36, 100, 100, 36},
        {36, 100, 150, 36},
        {10, 4, 1, 3},  // 2.5
        {10, 4, 2, 5},
        {10, 4, 3, 8},  // 7.5
        {10, 4, 4, 10},
        {10, 4, 5, 10},
    };
    for (const Case& c : cases) {
        TProgressBar bar(TRect(0, 0, c.Width, 1), c.Max);
        bar.Value = c.Value;
        EXPECT_EQ(bar.CalcFill(), c.Fill) << c.Width << " cells, " << c.Value << " of " << c.Max;
    }
}

// ---- TScreenReport ----

class ScreenReportTest : public ProgressDialogTest {
protected:
    void OpenLog() {
        Screen->PushKey(kbF(3));
        Screen->PushText("/tapes/GAME.RAW");
        Screen->PushKey(kbEnter);
        RunUntilScriptEnds(*App);
        ASSERT_NE(App->LogWindow, nullptr);
    }
    int DialogsOnDesktop() const {
        int count = 0;
        for (TView* view : App->DeskTop->Children()) {
            count += dynamic_cast<TProgressDialog*>(view) != nullptr;
        }
        return count;
    }
    std::string All() const {
        std::string text;
        for (int y = 0; y < Screen->Size().Y; ++y) text += Screen->Row(y) + "\n";
        return text;
    }
    std::vector<uint8_t> Attrs() const {
        std::vector<uint8_t> attrs;
        for (int y = 0; y < Screen->Size().Y; ++y) {
            for (int x = 0; x < Screen->Size().X; ++x) attrs.push_back(Screen->Attr(x, y));
        }
        return attrs;
    }
};

TEST_F(ScreenReportTest, ShowsTheDialogForTheStepAndWritesLinesAtOnce) {
    Start();
    OpenLog();
    TScreenReport report(*App->DeskTop, App->LogWindow);

    report.Begin("Phase 1 decode");
    ASSERT_EQ(DialogsOnDesktop(), 1);
    EXPECT_NE(dynamic_cast<TProgressDialog*>(App->DeskTop->Children().back()), nullptr);
    Corner = App->DeskTop->Children().back()->MakeGlobal({0, 0});
    EXPECT_EQ(Screen->Text(Corner.X + 2, Corner.Y + 2, 36),
              std::string(11, ' ') + "Phase 1 decode" + std::string(11, ' '));
    EXPECT_EQ(BarRow(), Filled(0));

    report.SetValue(50);
    EXPECT_EQ(BarRow(), Filled(18));

    // A line during the step is on the screen before any event is read.
    report.AddLine(BulletLine("Set output file /tapes/GAME.TX1"));
    EXPECT_EQ(App->LogWindow->LogView->Count, 2);
    EXPECT_EQ(Screen->Text(2, 3, 33), "■ Set output file /tapes/GAME.TX1");
    EXPECT_EQ(Screen->Attr(2, 3), 0x1F);

    report.End();
    EXPECT_EQ(DialogsOnDesktop(), 0);
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    EXPECT_FALSE(Screen->Shows("Phase 1 decode"));
    EXPECT_FALSE(Screen->Shows("Cancel"));
    // What lay under the dialog and its shadow is drawn again as a full redraw draws it.
    const std::string text = All();
    const std::vector<uint8_t> attrs = Attrs();
    App->Redraw();
    EXPECT_EQ(text, All());
    EXPECT_EQ(attrs, Attrs());
}

TEST_F(ScreenReportTest, FailureAndWarningLinesHaveTheirColours) {
    Start();
    OpenLog();
    TScreenReport report(*App->DeskTop, App->LogWindow);
    report.AddLine(FailureLine("Cannot open /tapes/GAME.RAW"));
    report.AddLine(WarningLine("The program ends early"));
    EXPECT_EQ(Screen->Text(2, 3, 29), "■ Cannot open /tapes/GAME.RAW");
    EXPECT_EQ(Screen->Attr(2, 3), 0x1C);
    EXPECT_EQ(Screen->Attr(30, 3), 0x1C);
    EXPECT_EQ(Screen->Text(2, 4, 24), "■ The program ends early");
    EXPECT_EQ(Screen->Attr(2, 4), 0x1E);
}

// No event is read during a step, but a change of the screen's size is taken on the next
// percentage: menu bar, desktop, log window and status line are laid out for the new size
// and the dialog stands centred on the new desktop. A key typed meanwhile stays unread
// until the step is over.
TEST_F(ScreenReportTest, AResizeDuringTheStepIsTakenAndKeysStayUnread) {
    for (TPoint size : {TPoint{100, 30}, TPoint{60, 20}}) {
        SCOPED_TRACE(testing::Message() << size.X << "x" << size.Y);
        Start();
        OpenLog();
        {
            TScreenReport report(*App->DeskTop, App->LogWindow);
            report.Begin("Phase 1 decode");
            report.SetValue(10);
            Screen->PushKey(kbF(1));
            Screen->ResizeTo(size);
            report.SetValue(50);
            EXPECT_EQ(Screen->Size(), size);
            EXPECT_EQ(App->DeskTop->GetBounds(), TRect(0, 1, size.X, size.Y - 1));
            // As a fresh start at the new size makes it: 80 columns, 23 rows.
            EXPECT_EQ(App->LogWindow->GetBounds(), TRect(0, 0, 80, 23));
            Corner = App->DeskTop->Children().back()->MakeGlobal({0, 0});
            EXPECT_EQ(Corner, (TPoint{(size.X - 40) / 2, 1 + (size.Y - 2 - 9) / 2}));
            EXPECT_EQ(Screen->Text(Corner.X + 2, Corner.Y + 2, 36),
                      std::string(11, ' ') + "Phase 1 decode" + std::string(11, ' '));
            EXPECT_EQ(BarRow(), Filled(18));
            EXPECT_EQ(Screen->Row(0), "  File  Decode  Window  Help" + std::string(size_t(size.X - 28), ' '));
            EXPECT_EQ(Screen->Text(0, size.Y - 1, 20), " Alt-X Exit  F3 Open");
            // The log window's frame, passive behind the dialog, its 80 columns or the
            // screen's width where that is less.
            EXPECT_EQ(Screen->Text(0, 1, 1), "┌");
            EXPECT_EQ(Screen->Text(std::min(size.X, 80) - 1, 1, 1), size.X >= 80 ? "┐" : "─");
            EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));
            report.SetValue(100);
            EXPECT_EQ(BarRow(), Filled(36));
        }
        EXPECT_FALSE(RunUntilScriptEnds(*App));
        EXPECT_TRUE(Screen->Shows("Tapirex v2.0")) << "F1 came after the step";
        App.reset();
    }
}

TEST_F(ScreenReportTest, ANewBeginReplacesTheDialogAndTheReportsEndTakesItAway) {
    Start();
    OpenLog();
    {
        TScreenReport report(*App->DeskTop, App->LogWindow);
        report.Begin("Recode RAW file");
        report.SetValue(100);
        report.Begin("Phase 1 decode");
        EXPECT_EQ(DialogsOnDesktop(), 1);
        Corner = App->DeskTop->Children().back()->MakeGlobal({0, 0});
        EXPECT_EQ(BarRow(), Filled(0));
        EXPECT_FALSE(Screen->Shows("Recode RAW file"));
    }
    EXPECT_EQ(DialogsOnDesktop(), 0);
    EXPECT_FALSE(Screen->Shows("Phase 1 decode"));
    // End once more does nothing.
    TScreenReport report(*App->DeskTop, App->LogWindow);
    report.End();
    report.SetValue(50);
    EXPECT_EQ(DialogsOnDesktop(), 0);
}

}  // namespace
