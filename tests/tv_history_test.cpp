#include "tv/history.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/history_list.h"
#include "tv/input_line.h"
#include "tv/memory_screen.h"

namespace {

class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

struct TLineDialog {
    TDialog* Dialog;
    TInputLine* Line;
    THistory* History;
};

// Dialogs at the desktop's corner, (0, 1) on the screen, each with a line at its (2, 2)
// and the history arrow right of it: on the screen the line is row 3, columns 2..21, and
// the arrow columns 22..24. The list opens below: its entries from row 5, column 3.
class HistoryTest : public ::testing::Test {
protected:
    static constexpr TPoint kArrow{23, 3};
    static constexpr int kFirstEntryRow = 5;

    void SetUp() override { ClearHistory(); }
    void TearDown() override { ClearHistory(); }

    TLineDialog MakeDialog(uint8_t historyId) {
        auto* dialog = new TDialog(TRect(0, 0, 40, 14), "Names");
        auto* line = new TInputLine(TRect(2, 2, 22, 3), 255);
        dialog->Insert(line);
        auto* history = new THistory(TRect(22, 2, 25, 3), line, historyId);
        dialog->Insert(history);
        dialog->Insert(new TButton(TRect(28, 2, 38, 4), "O~K~", cmOK, bfDefault));
        line->Select();
        App.DeskTop->Insert(dialog);
        return {dialog, line, history};
    }

    void Send(TEvent event) { App.HandleEvent(event); }
    void PressKey(TKeyCode key) { Send(TEvent::KeyDown(key)); }

    // Runs `open` (which opens the list) with `script` for the list's modal run; keeps
    // the entries' columns of every row as the list showed them when it first waited.
    void WhileOpen(const std::function<void()>& open, const std::vector<TEvent>& script) {
        Shown.clear();
        bool first = true;
        Screen.OnEmpty = [&] {
            if (!first) return false;
            first = false;
            for (int y = 0; y < Screen.Size().Y; ++y) Shown.push_back(Screen.Text(3, y, 12));
            for (const TEvent& event : script) Screen.Push(event);
            return true;
        };
        open();
        Screen.OnEmpty = nullptr;
    }
    std::string ShownEntry(int index) const {
        return Shown.at(size_t(kFirstEntryRow + index));
    }

    TMemoryScreen Screen{{80, 25}};
    TTestApp App{Screen};
    std::vector<std::string> Shown;
};

TEST_F(HistoryTest, ListsKeepTheNewestFirstWithoutRepeatsOrBlanks) {
    HistoryAdd(1, "a");
    HistoryAdd(1, "b");
    HistoryAdd(1, "a");
    HistoryAdd(1, "");
    HistoryAdd(2, "other");
    ASSERT_EQ(HistoryCount(1), 2);
    EXPECT_EQ(HistoryStr(1, 0), "a");
    EXPECT_EQ(HistoryStr(1, 1), "b");
    EXPECT_EQ(HistoryStr(1, 2), "");
    EXPECT_EQ(HistoryStr(1, -1), "");
    EXPECT_EQ(HistoryCount(2), 1);
    EXPECT_EQ(HistoryCount(3), 0);

    for (int i = 0; i < kMaxHistory + 5; ++i) HistoryAdd(4, "name" + std::to_string(i));
    EXPECT_EQ(HistoryCount(4), kMaxHistory);
    EXPECT_EQ(HistoryStr(4, 0), "name" + std::to_string(kMaxHistory + 4));
    EXPECT_EQ(HistoryStr(4, kMaxHistory - 1), "name5") << "the oldest go first";
}

TEST_F(HistoryTest, TwoDialogsWithTheSameNumberShareTheirList) {
    TLineDialog first = MakeDialog(5);
    first.Line->SetData("first.raw");
    // What a button sends when it is pressed.
    Message(first.Dialog, evBroadcast, cmRecordHistory, nullptr);
    first.Line->SetData("second.raw");
    Message(first.Dialog, evBroadcast, cmRecordHistory, nullptr);

    TLineDialog same = MakeDialog(5);
    same.Line->SetData("typed");
    WhileOpen([&] { PressKey(kbDown); },
              {TEvent::KeyDown(kbDown), TEvent::KeyDown(kbEnter)});
    EXPECT_EQ(ShownEntry(0), "second.raw  ");
    EXPECT_EQ(ShownEntry(1), "first.raw   ");
    EXPECT_EQ(same.Line->GetData(), "first.raw");
    EXPECT_TRUE(same.Line->GetState(sfFocused)) << "the line has the focus back";
    EXPECT_EQ(same.Line->SelEnd, same.Line->Length()) << "and its new text is selected";
    EXPECT_FALSE(Screen.Shows("second.raw")) << "the list is gone from the screen";

    TLineDialog other = MakeDialog(6);
    other.Line->SetData("kept");
    WhileOpen([&] { PressKey(kbDown); }, {TEvent::KeyDown(kbEnter)});
    EXPECT_EQ(ShownEntry(0), "<empty>     ");
    EXPECT_EQ(other.Line->GetData(), "kept") << "an empty list chooses nothing";
}

TEST_F(HistoryTest, ClickOnTheArrowOpensEscOrAClickOutsideKeepsTheText) {
    HistoryAdd(7, "older");
    HistoryAdd(7, "newer");
    TLineDialog d = MakeDialog(7);
    d.Line->SetData("mine");
    auto clickArrow = [&] { Send(TEvent::MouseAt(evMouseDown, kArrow)); };

    WhileOpen(clickArrow, {TEvent::MouseAt(evMouseUp, kArrow, 0), TEvent::KeyDown(kbEsc)});
    EXPECT_EQ(ShownEntry(0), "newer       ");
    EXPECT_EQ(d.Line->GetData(), "mine");

    WhileOpen(clickArrow, {TEvent::MouseAt(evMouseDown, {70, 20}), TEvent::MouseAt(evMouseUp, {70, 20}, 0)});
    EXPECT_EQ(d.Line->GetData(), "mine");

    const TPoint secondEntry{5, kFirstEntryRow + 1};
    WhileOpen(clickArrow, {TEvent::MouseAt(evMouseDown, secondEntry),
                           TEvent::MouseAt(evMouseUp, secondEntry, 0),
                           TEvent::MouseAt(evMouseDown, secondEntry, mbLeftButton, true),
                           TEvent::MouseAt(evMouseUp, secondEntry, 0)});
    EXPECT_EQ(d.Line->GetData(), "older");
}

TEST_F(HistoryTest, DownOpensOnlyFromItsOwnLine) {
    HistoryAdd(8, "entry");
    TLineDialog d = MakeDialog(8);
    d.Line->SetData("mine");
    PressKey(kbTab);  // to the button
    ASSERT_FALSE(d.Line->GetState(sfFocused));
    Screen.OnEmpty = [] { return false; };
    EXPECT_NO_THROW(PressKey(kbDown)) << "no list opened to wait for input";
    EXPECT_EQ(d.Line->GetData(), "mine");
}

TEST_F(HistoryTest, TheArrowIsDrawnGreenOnTheDialog) {
    MakeDialog(9);
    EXPECT_EQ(Screen.Text(22, 3, 3), "▐↓▌");
    EXPECT_EQ(Screen.Attr(22, 3), colors::kHistorySides);
    EXPECT_EQ(Screen.Attr(23, 3), colors::kHistoryArrow);
    EXPECT_EQ(Screen.Attr(24, 3), colors::kHistorySides);
}

}  // namespace
