#include "tv/input_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry_printers.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/memory_screen.h"

namespace {

class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

constexpr TKeyCode kbCtrlY = kbCtrlA + ('Y' - 'A');

// A dialog at the desktop's corner, (0, 1) on the screen, with a 12-column line at its
// (2, 2): the line's cells are screen columns 2..13 of row 3, ten characters in view.
class InputLineTest : public ::testing::Test {
protected:
    static constexpr int kLineX = 2, kLineY = 3;

    void SetUp() override {
        Dialog = new TDialog(TRect(0, 0, 40, 8), "Edit");
        Line = new TInputLine(TRect(2, 2, 14, 3), 255);
        Dialog->Insert(Line);
        Dialog->Insert(new TButton(TRect(20, 4, 30, 6), "O~K~", cmOK, bfDefault));
        Line->Select();
        App.DeskTop->Insert(Dialog);
    }

    void Press(const std::vector<TKeyCode>& keys) {
        for (TKeyCode key : keys) {
            TEvent event = TEvent::KeyDown(key);
            App.HandleEvent(event);
        }
    }
    // The screen column of the line's character at `pos` while the line starts at FirstPos 0.
    static int ColumnOf(int pos) { return kLineX + 1 + pos; }

    TMemoryScreen Screen{{80, 25}};
    TTestApp App{Screen};
    TDialog* Dialog = nullptr;
    TInputLine* Line = nullptr;
};

std::vector<TKeyCode> Chars(std::string_view ascii) {
    return std::vector<TKeyCode>(ascii.begin(), ascii.end());
}

struct EditCase {
    const char* Name;
    std::string Initial;
    std::vector<TKeyCode> Keys;
    std::string Expected;
    int Cursor;
};

TEST_F(InputLineTest, EditingKeys) {
    const EditCase cases[] = {
        {"typing replaces the text that SetData selected", "abc", {'x', 'y'}, "xy", 2},
        {"Left drops the selection and inserts before the last", "abc", {kbLeft, 'x'}, "abxc", 3},
        {"Home and Del", "abc", {kbHome, kbDel}, "bc", 0},
        {"End and Backspace", "abc", {kbHome, kbEnd, kbBack}, "ab", 2},
        {"Backspace at the start", "abc", {kbHome, kbBack}, "abc", 0},
        {"Del at the end", "abc", {kbEnd, kbDel}, "abc", 3},
        {"Right stops at the end", "ab", {kbHome, kbRight, kbRight, kbRight, 'c'}, "abc", 3},
        {"Ins overwrites", "abc", {kbHome, kbIns, 'X', 'Y'}, "XYc", 2},
        {"overwriting at the end appends", "ab", {kbIns, kbEnd, 'c'}, "abc", 3},
        {"Ins again inserts", "abc", {kbIns, kbIns, kbHome, 'X'}, "Xabc", 1},
        {"Shift+Left selects, typing replaces", "abcd", {kbEnd, kbShiftLeft, kbShiftLeft, 'Z'}, "abZ", 3},
        {"Shift+Home and Del", "abcd", {kbEnd, kbLeft, kbShiftHome, kbDel}, "d", 0},
        {"Shift+Right and Backspace", "abcd", {kbHome, kbShiftRight, kbShiftRight, kbBack}, "cd", 0},
        {"Shift+End from the middle", "abcd", {kbHome, kbRight, kbShiftEnd, 'x'}, "ax", 2},
        {"a selection shrinks back over its anchor", "abcd",
         {kbHome, kbShiftRight, kbShiftRight, kbShiftLeft, kbDel}, "bcd", 0},
        {"Shift+Left shrinks the whole selection", "abcd", {kbShiftLeft, kbDel}, "d", 0},
        {"a selection in overwrite mode is replaced, not more", "abcd",
         {kbIns, kbHome, kbShiftRight, kbShiftRight, 'X'}, "Xcd", 1},
        {"Ctrl+Left to the last word", "one two/three", {kbCtrlLeft, 'X'}, "one two/Xthree", 9},
        {"Ctrl+Left twice", "one two/three", {kbCtrlLeft, kbCtrlLeft, 'X'}, "one Xtwo/three", 5},
        {"Ctrl+Right from the start", "one two/three", {kbHome, kbCtrlRight, 'X'}, "one Xtwo/three", 5},
        {"Ctrl+Right to the end", "one two", {kbHome, kbCtrlRight, kbCtrlRight, 'X'}, "one twoX", 8},
        {"a UTF-8 character is one step", "añb", {kbEnd, kbLeft, kbBack, 'n'}, "anb", 2},
        {"typed UTF-8", "", {U'ж', U'€'}, "ж€", 2},
        {"a byte outside UTF-8 is one step", "a\xFF" "b", {kbEnd, kbLeft, kbBack}, "ab", 1},
        {"Ctrl+Y empties the line", "abc", {kbHome, kbCtrlY}, "", 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (Line->Overwrite()) Press({kbIns});
        Line->SetData(c.Initial);
        Press(c.Keys);
        EXPECT_EQ(Line->GetData(), c.Expected);
        EXPECT_EQ(Line->CurPos, c.Cursor);
    }
}

TEST_F(InputLineTest, TypingStopsAtTheLimitInBytesButSetDataKeepsAll) {
    auto* shortLine = new TInputLine(TRect(2, 4, 14, 5), 5);
    Dialog->Insert(shortLine);
    shortLine->Select();
    Press(Chars("abcdefg"));
    EXPECT_EQ(shortLine->GetData(), "abcde");

    shortLine->SetData("");
    Press({U'é', U'é', U'é'});
    EXPECT_EQ(shortLine->GetData(), "éé") << "a character is never split at the limit";

    shortLine->SetData("/a/long/name/kept/whole");
    EXPECT_EQ(shortLine->GetData(), "/a/long/name/kept/whole");
    Press({kbEnd, kbBack, 'x'});
    EXPECT_EQ(shortLine->GetData(), "/a/long/name/kept/whol") << "it may shrink but not grow";
    Press({kbIns, kbLeft, 'L'});
    EXPECT_EQ(shortLine->GetData(), "/a/long/name/kept/whoL") << "overwriting keeps its size";
}

TEST_F(InputLineTest, LongTextScrollsWithArrowMarksAndTheCursorAtTheEditPosition) {
    Line->SetData("0123456789ABCDEF");
    // All selected, the cursor at the end: the text's tail shows, the head is marked.
    EXPECT_EQ(Screen.Text(kLineX, kLineY, 12), "◄6789ABCDEF ");
    EXPECT_EQ(Screen.Attr(kLineX, kLineY), colors::kInputArrows);
    EXPECT_EQ(Screen.Attr(kLineX + 1, kLineY), colors::kInputSelected);
    EXPECT_TRUE(Screen.CursorVisible);
    EXPECT_EQ(Screen.CursorAt, (TPoint{kLineX + 11, kLineY}));

    Press({kbHome});
    EXPECT_EQ(Screen.Text(kLineX, kLineY, 12), " 0123456789►");
    EXPECT_EQ(Screen.Attr(kLineX + 1, kLineY), colors::kInputNormal);
    EXPECT_EQ(Screen.Attr(kLineX + 11, kLineY), colors::kInputArrows);
    EXPECT_EQ(Screen.CursorAt, (TPoint{kLineX + 1, kLineY}));

    // Walking right past the view's edge scrolls by one.
    Press(std::vector<TKeyCode>(11, kbRight));
    EXPECT_EQ(Line->FirstPos, 1);
    EXPECT_EQ(Screen.Text(kLineX, kLineY, 12), "◄123456789A►");
    EXPECT_EQ(Screen.CursorAt, (TPoint{kLineX + 11, kLineY}));

    // Deleting the tail brings the head back into view rather than leaving blanks.
    Press({kbShiftEnd, kbDel});
    EXPECT_EQ(Line->GetData(), "0123456789A");
    Press({kbBack});
    EXPECT_EQ(Line->FirstPos, 0);
    EXPECT_EQ(Screen.Text(kLineX, kLineY, 12), " 0123456789 ");

    // Another control takes the focus: no cursor, no selection shown.
    Line->SetData("abc");
    Press({kbTab});
    EXPECT_FALSE(Line->GetState(sfFocused));
    EXPECT_FALSE(Screen.CursorVisible);
    EXPECT_EQ(Screen.Attr(ColumnOf(0), kLineY), colors::kInputNormal);
}

TEST_F(InputLineTest, BytesOutsideUtf8AndControlsShowAsCodePageGlyphs) {
    Line->SetData("a\xFF\x01\xC2\x85");  // a, a lone byte, a control, the C1 control NEL
    EXPECT_EQ(Line->Length(), 5) << "a C1 control counts as its two bytes";
    EXPECT_EQ(Screen.Text(ColumnOf(0), kLineY, 5), "a\u00A0☺┬Е");
    EXPECT_EQ(Line->GetData(), "a\xFF\x01\xC2\x85");
}

TEST_F(InputLineTest, MousePlacesTheCursorDragSelectsDoubleClickSelectsAll) {
    Line->SetData("abcdef");
    Screen.PushClick({ColumnOf(2), kLineY});
    TEvent event;
    App.GetProgramEvent(event);
    App.HandleEvent(event);
    EXPECT_EQ(Line->CurPos, 2);
    EXPECT_EQ(Line->SelStart, Line->SelEnd);

    Screen.Push(TEvent::MouseAt(evMouseMove, {ColumnOf(4), kLineY}));
    Screen.Push(TEvent::MouseAt(evMouseUp, {ColumnOf(4), kLineY}, 0));
    event = TEvent::MouseAt(evMouseDown, {ColumnOf(1), kLineY});
    App.HandleEvent(event);
    EXPECT_EQ(Line->SelStart, 1);
    EXPECT_EQ(Line->SelEnd, 4);
    Press({'X'});
    EXPECT_EQ(Line->GetData(), "aXef");

    event = TEvent::MouseAt(evMouseDown, {ColumnOf(1), kLineY}, mbLeftButton, true);
    App.HandleEvent(event);
    EXPECT_EQ(Line->SelStart, 0);
    EXPECT_EQ(Line->SelEnd, 4);
}

TEST_F(InputLineTest, KeysItDoesNotEditPassOnToTheDialog) {
    Line->SetData("abc");
    for (TKeyCode key : {kbTab, kbEnter, kbEsc, kbUp, kbDown, kbF(1), kbAlt('X')}) {
        TEvent event = TEvent::KeyDown(key);
        Line->HandleEvent(event);
        EXPECT_EQ(event.What, evKeyDown) << "key " << key;
    }
    EXPECT_EQ(Line->GetData(), "abc");
}

}  // namespace
