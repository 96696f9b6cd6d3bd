#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry_printers.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/memory_screen.h"
#include "tv/message_box.h"
#include "tv/static_text.h"
#include "tv/window.h"
#include "tv/window_colors.h"

namespace {

class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

// A dialog that notes every command that reaches it.
class TRecordingDialog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& event) override {
        if (event.What == evCommand) Commands.push_back(event.Message.Command);
        TDialog::HandleEvent(event);
    }
    std::vector<uint16_t> Commands;
};

// A selectable control that takes printable keys, as an input line does.
class TTextField : public TView {
public:
    explicit TTextField(const TRect& bounds) : TView(bounds) { Options |= ofSelectable; }
    void HandleEvent(TEvent& event) override {
        TView::HandleEvent(event);
        if (event.What == evKeyDown && event.Key.Code >= kbSpace && event.Key.Code < kbSpecial) {
            Typed.push_back(char(event.Key.Code));
            ClearEvent(event);
        }
    }
    std::string Typed;
};

// A control that refuses every command.
class TStubborn : public TView {
public:
    using TView::TView;
    bool Valid(uint16_t) override { return false; }
};

constexpr uint16_t cmCustom = 200;

std::string Pad(std::string text, size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

TEvent MouseDown(TPoint where) { return TEvent::MouseAt(evMouseDown, where); }
TEvent MouseUp(TPoint where) { return TEvent::MouseAt(evMouseUp, where, 0); }
TEvent MouseMove(TPoint where) { return TEvent::MouseAt(evMouseMove, where); }

class DialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        TView::EnableCommands({cmOK, cmCancel, cmYes, cmNo, cmCustom});
    }

    // A 40×10 dialog at (10, 3) of the desktop, (10, 4) of the screen: a line of text
    // and the buttons OK (the default, focused), No and Cancel on its row 6; room for
    // one more control at (26, 2).
    TRecordingDialog* MakeDialog() {
        auto* dialog = new TRecordingDialog(TRect(10, 3, 50, 13), "Choose");
        Text = new TStaticText(TRect(2, 2, 24, 4), "Pick one.");
        Ok = new TButton(TRect(2, 6, 12, 8), "O~K~", cmOK, bfDefault);
        No = new TButton(TRect(14, 6, 24, 8), "~N~o", cmNo, bfNormal);
        Cancel = new TButton(TRect(26, 6, 36, 8), "Cancel", cmCancel, bfNormal);
        dialog->Insert(Text);
        dialog->Insert(Ok);
        dialog->Insert(No);
        dialog->Insert(Cancel);
        Ok->Select();
        return dialog;
    }

    // Runs the dialog modally on the desktop and keeps it for a look afterwards; nothing
    // when the script ran out with the dialog still open.
    std::optional<uint16_t> RunModal(TDialog* dialog) {
        Finished.emplace_back(dialog);
        try {
            return App.DeskTop->ExecView(dialog);
        } catch (const TScriptEnd&) {
            return std::nullopt;
        }
    }

    void RunApp() {
        try {
            App.Run();
        } catch (const TScriptEnd&) {
        }
    }

    // Each time the script runs dry, the next step looks at the screen and pushes more.
    void WhenIdle(std::vector<std::function<void()>> steps) {
        Screen.OnEmpty = [steps = std::move(steps), next = size_t(0)]() mutable {
            if (next == steps.size()) return false;
            steps[next++]();
            return true;
        };
    }

    void Push(const std::vector<TEvent>& events) {
        for (const TEvent& event : events) Screen.Push(event);
    }

    static TPoint At(const TView* view, int x, int y) { return view->MakeGlobal({x, y}); }

    std::string TextOf(const TView* view, int y) const {
        TPoint at = view->MakeGlobal({0, y});
        return Screen.Text(at.X, at.Y, view->Size.X);
    }

    uint8_t AttrOf(const TView* view, int x, int y) const {
        TPoint at = view->MakeGlobal({x, y});
        return Screen.Attr(at.X, at.Y);
    }

    TMemoryScreen Screen;
    TTestApp App{Screen};
    TStaticText* Text = nullptr;
    TButton* Ok = nullptr;
    TButton* No = nullptr;
    TButton* Cancel = nullptr;
    std::vector<std::unique_ptr<TDialog>> Finished;  // goes before the program
};

// ---- the dialog ----

TEST_F(DialogTest, IsAGreyMovableClosableWindowWithoutZoomOrGrow) {
    TDialog* dialog = MakeDialog();
    EXPECT_EQ(dialog->Flags, wfMove | wfClose);
    EXPECT_EQ(dialog->Palette, wpGrayWindow);
    EXPECT_EQ(dialog->GrowMode, 0);

    App.DeskTop->Insert(dialog);
    std::string top = Screen.Row(4);
    EXPECT_NE(top.find(" Choose "), std::string::npos) << top;
    EXPECT_NE(top.find("[■]"), std::string::npos) << top;
    EXPECT_EQ(top.find("[↑]"), std::string::npos) << top;
    EXPECT_EQ(Screen.Text(10, 4, 1), "╔");
    EXPECT_EQ(Screen.Attr(10, 4), colors::kGrayFrame);
    EXPECT_EQ(Screen.Attr(10, 8), colors::kGrayFrame);  // the left side
    EXPECT_EQ(Screen.Attr(11, 5), colors::kGrayInterior);
    EXPECT_EQ(Screen.Attr(48, 12), colors::kGrayInterior);
    EXPECT_EQ(Screen.Attr(50, 8), colors::kShadow);

    // Zoom does nothing to a dialog.
    TEvent zoom = TEvent::Command(cmZoom);
    dialog->HandleEvent(zoom);
    EXPECT_EQ(dialog->GetBounds(), TRect(10, 3, 50, 13));
}

TEST_F(DialogTest, ModalRunEndsWithTheCommandOfTheKeyOrButton) {
    struct Case {
        const char* Name;
        std::vector<TEvent> Events;
        uint16_t Expected;
    };
    // OK at screen columns 12..20, No at 24..32, Cancel at 36..44, all on row 10.
    const std::vector<Case> cases = {
        {"Enter presses the default button", {TEvent::KeyDown(kbEnter)}, cmOK},
        {"Esc cancels", {TEvent::KeyDown(kbEsc)}, cmCancel},
        {"Alt and the hot letter", {TEvent::KeyDown(kbAlt('N'))}, cmNo},
        {"the plain hot letter", {TEvent::KeyDown('n')}, cmNo},
        {"the hot letter in upper case", {TEvent::KeyDown('K')}, cmOK},
        {"letters that are no hot key", {TEvent::KeyDown('c'), TEvent::KeyDown(kbAlt('C')),
                                         TEvent::KeyDown(kbEnter)}, cmOK},
        {"Tab, then Enter presses the focused button",
         {TEvent::KeyDown(kbTab), TEvent::KeyDown(kbEnter)}, cmNo},
        {"Space presses the focused button",
         {TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab), TEvent::KeyDown(kbSpace)}, cmCancel},
        {"Shift+Tab goes round to the last button",
         {TEvent::KeyDown(kbShiftTab), TEvent::KeyDown(kbEnter)}, cmCancel},
        {"Space on the default button", {TEvent::KeyDown(kbSpace)}, cmOK},
        {"a click on a button", {MouseDown({27, 10}), MouseUp({27, 10})}, cmNo},
        {"a click on the shadow's half block", {MouseDown({45, 10}), MouseUp({45, 10})},
         cmCancel},
        {"a command from outside", {TEvent::Command(cmYes)}, cmYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Push(c.Events);
        EXPECT_EQ(RunModal(MakeDialog()), c.Expected);
    }
    // Every run left the desktop as it found it.
    EXPECT_EQ(App.DeskTop->Children().size(), 1u);
    EXPECT_FALSE(Screen.Shows("Choose"));
}

TEST_F(DialogTest, ModalRunGoesOnThroughOtherCommandsAndKeys) {
    TRecordingDialog* dialog = MakeDialog();
    Push({TEvent::Command(cmCustom), TEvent::KeyDown('x'), TEvent::KeyDown(kbF(5))});
    EXPECT_EQ(RunModal(dialog), std::nullopt);
    EXPECT_EQ(dialog->Commands, std::vector<uint16_t>{cmCustom});
    EXPECT_TRUE(dialog->GetState(sfModal));
}

TEST_F(DialogTest, ButtonsPressedByKeyOrMouseSendTheirCommandThroughTheDialog) {
    TRecordingDialog* dialog = MakeDialog();
    auto* custom = new TButton(TRect(26, 2, 36, 4), "~X~tra", cmCustom, bfNormal);
    dialog->Insert(custom);
    Ok->Select();
    // The dialog is not on the desktop yet: its button's face starts at screen (36, 6).
    Push({TEvent::KeyDown(kbAlt('X')), TEvent::KeyDown('x'), MouseDown({39, 6}),
          MouseUp({39, 6}), TEvent::KeyDown(kbEsc)});
    EXPECT_EQ(RunModal(dialog), cmCancel);
    // The Esc arrives as cmCancel from nobody in particular.
    EXPECT_EQ(dialog->Commands, (std::vector<uint16_t>{cmCustom, cmCustom, cmCustom, cmCancel}));
}

TEST_F(DialogTest, TabMovesThroughTheSelectableControlsInTheirOrder) {
    auto* dialog = new TDialog(TRect(0, 0, 40, 12), "Tabs");
    auto* first = new TButton(TRect(2, 2, 12, 4), "~F~irst", cmCustom, bfNormal);
    auto* field = new TTextField(TRect(2, 5, 20, 6));
    TView::DisableCommand(cmYes);
    auto* off = new TButton(TRect(2, 7, 12, 9), "~O~ff", cmYes, bfNormal);
    auto* last = new TButton(TRect(14, 7, 24, 9), "~L~ast", cmNo, bfNormal);
    dialog->Insert(new TStaticText(TRect(2, 1, 30, 2), "Not a stop"));
    dialog->Insert(first);
    dialog->Insert(field);
    dialog->Insert(off);
    dialog->Insert(last);
    first->Select();
    App.DeskTop->Insert(dialog);

    auto press = [&](TKeyCode key) {
        TEvent event = TEvent::KeyDown(key);
        dialog->HandleEvent(event);
        EXPECT_EQ(event.What, evNothing);
        return dialog->Current;
    };
    EXPECT_EQ(press(kbTab), field);
    EXPECT_EQ(press(kbTab), last);
    EXPECT_EQ(press(kbTab), first);
    EXPECT_EQ(press(kbShiftTab), last);
    EXPECT_EQ(press(kbShiftTab), field);
    EXPECT_TRUE(field->GetState(sfFocused));
}

TEST_F(DialogTest, PlainHotLettersGoToTheFocusedTextFieldFirst) {
    TRecordingDialog* dialog = MakeDialog();
    auto* field = new TTextField(TRect(2, 4, 30, 5));
    dialog->Insert(field);
    Push({TEvent::KeyDown('n'), TEvent::KeyDown('k'), TEvent::KeyDown(kbAlt('N'))});
    EXPECT_EQ(RunModal(dialog), cmNo);
    EXPECT_EQ(field->Typed, "nk");
}

TEST_F(DialogTest, ModelessDialogPassesItsClosingCommandsOn) {
    TRecordingDialog* dialog = MakeDialog();
    App.DeskTop->Insert(dialog);
    for (uint16_t command : {cmOK, cmCancel, cmYes, cmNo}) {
        TEvent event = TEvent::Command(command);
        dialog->HandleEvent(event);
        EXPECT_EQ(event.What, evCommand) << command;
    }
    // Esc, Enter and a button's hot key reach the dialog, and it stays.
    Push({TEvent::KeyDown(kbEsc), TEvent::KeyDown(kbEnter), TEvent::KeyDown(kbAlt('N'))});
    dialog->Commands.clear();
    RunApp();
    EXPECT_EQ(dialog->Commands, (std::vector<uint16_t>{cmCancel, cmOK, cmNo}));
    EXPECT_EQ(dialog->Owner, App.DeskTop);
    EXPECT_TRUE(Screen.Shows(" Choose "));
}

TEST_F(DialogTest, ModelessDialogStaysWhileEventsGoToAnotherWindow) {
    // Beside the dialog, so that neither hides the other.
    auto* log = new TWindow(TRect(52, 14, 80, 23), "Log", wnNoNumber);
    App.DeskTop->Insert(log);
    TRecordingDialog* dialog = MakeDialog();
    App.DeskTop->Insert(dialog);
    EXPECT_TRUE(Screen.Shows(" Choose "));
    log->Select();
    dialog->Commands.clear();

    // Keys, commands and clicks on the log window; the dialog hears none of them.
    Push({TEvent::KeyDown(kbEsc), TEvent::KeyDown(kbEnter), TEvent::KeyDown('n'),
          TEvent::KeyDown(kbAlt('N')), TEvent::Command(cmOK), MouseDown({60, 20}),
          MouseUp({60, 20})});
    RunApp();
    EXPECT_TRUE(dialog->Commands.empty());
    EXPECT_EQ(App.DeskTop->Current, log);
    EXPECT_EQ(dialog->Owner, App.DeskTop);
    EXPECT_FALSE(dialog->GetState(sfActive));
    EXPECT_EQ(Screen.Attr(10, 4), colors::kGrayFramePassive);

    // A click brings it back, and its buttons work again.
    Push({MouseDown(At(dialog, 30, 1)), MouseUp(At(dialog, 30, 1)), MouseDown(At(No, 3, 0)),
          MouseUp(At(No, 3, 0))});
    RunApp();
    EXPECT_EQ(App.DeskTop->Current, dialog);
    EXPECT_EQ(dialog->Commands, std::vector<uint16_t>{cmNo});
    EXPECT_EQ(dialog->Owner, App.DeskTop);

    // Disposing of it takes it off the screen.
    delete dialog;
    EXPECT_FALSE(Screen.Shows(" Choose "));
    EXPECT_EQ(App.DeskTop->Current, log);
}

TEST_F(DialogTest, CancelIsValidWhateverTheControlsSay) {
    TDialog* dialog = MakeDialog();
    dialog->Insert(new TStubborn(TRect(1, 1, 2, 2)));
    EXPECT_TRUE(dialog->Valid(cmCancel));
    EXPECT_FALSE(dialog->Valid(cmOK));
    delete dialog;
}

// ---- buttons ----

TEST_F(DialogTest, ButtonFaceShadowAndColours) {
    TDialog* dialog = MakeDialog();
    App.DeskTop->Insert(dialog);
    // OK at screen (12, 10): focused, so drawn selected; its hot K in yellow.
    EXPECT_EQ(TextOf(Ok, 0), "   OK    ▄");
    EXPECT_EQ(TextOf(Ok, 1), " ▀▀▀▀▀▀▀▀▀");
    EXPECT_EQ(TextOf(No, 0), "   No    ▄");
    EXPECT_EQ(TextOf(Cancel, 0), " Cancel  ▄");
    for (int x = 0; x < 9; ++x) {
        uint8_t expected = x == 4 ? colors::kButtonHot : colors::kButtonSelected;
        EXPECT_EQ(AttrOf(Ok, x, 0), expected) << x;
    }
    EXPECT_EQ(AttrOf(Ok, 9, 0), colors::kButtonShadow);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(AttrOf(Ok, x, 1), colors::kButtonShadow) << x;
    EXPECT_EQ(AttrOf(No, 0, 0), colors::kButtonNormal);
    EXPECT_EQ(AttrOf(No, 3, 0), colors::kButtonHot);
    EXPECT_EQ(AttrOf(Cancel, 1, 0), colors::kButtonNormal);  // no hot letter
}

TEST_F(DialogTest, FocusedButtonTakesOverTheDefaultWhileItHasTheFocus) {
    TDialog* dialog = MakeDialog();
    auto* field = new TTextField(TRect(2, 4, 30, 5));
    dialog->Insert(field);
    App.DeskTop->Insert(dialog);

    struct Step {
        const char* Name;
        TView* Focus;
        uint8_t OkFace, NoFace;
        bool OkDefault, NoDefault;
    };
    const std::vector<Step> steps = {
        {"a text field has the focus", field, colors::kButtonDefault, colors::kButtonNormal, true,
         false},
        {"another button has it", No, colors::kButtonNormal, colors::kButtonSelected, false, true},
        {"the default button has it", Ok, colors::kButtonSelected, colors::kButtonNormal, true,
         false},
        {"from a button to the field", No, colors::kButtonNormal, colors::kButtonSelected, false,
         true},
        {"... and on to the field", field, colors::kButtonDefault, colors::kButtonNormal, true,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Focus->Select();
        EXPECT_EQ(AttrOf(Ok, 0, 0), step.OkFace);
        EXPECT_EQ(AttrOf(No, 0, 0), step.NoFace);
        EXPECT_EQ(Ok->AmDefault, step.OkDefault);
        EXPECT_EQ(No->AmDefault, step.NoDefault);
        EXPECT_EQ(AttrOf(Cancel, 0, 0), colors::kButtonNormal);
    }
}

TEST_F(DialogTest, EnterPressesWhicheverButtonIsDefaultNow) {
    struct Case {
        const char* Name;
        std::vector<TEvent> Events;
        uint16_t Expected;
    };
    const std::vector<Case> cases = {
        {"the text field has the focus", {TEvent::KeyDown(kbEnter)}, cmOK},
        {"a button took the focus",
         {TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab), TEvent::KeyDown(kbEnter)}, cmNo},
        {"the focus went back to the field",
         {TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab),
          TEvent::KeyDown(kbTab), TEvent::KeyDown(kbEnter)},
         cmOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialog* dialog = MakeDialog();
        auto* field = new TTextField(TRect(2, 4, 30, 5));
        dialog->Insert(field);
        // The field has the focus; Tab goes on to OK, No, Cancel and the field again.
        Push(c.Events);
        EXPECT_EQ(RunModal(dialog), c.Expected);
    }
}

TEST_F(DialogTest, ButtonOfADisabledCommandIsDimAndDead) {
    TView::DisableCommand(cmCustom);
    TRecordingDialog* dialog = MakeDialog();
    auto* custom = new TButton(TRect(26, 2, 36, 4), "~X~tra", cmCustom, bfNormal);
    dialog->Insert(custom);
    Ok->Select();
    EXPECT_TRUE(custom->GetState(sfDisabled));

    WhenIdle({
        [&] {
            EXPECT_EQ(TextOf(custom, 0), "  Xtra   ▄");
            for (int x = 0; x < 9; ++x) EXPECT_EQ(AttrOf(custom, x, 0), colors::kButtonDisabled);
            // Neither its letters nor a click nor Tab reach it.
            Push({TEvent::KeyDown(kbAlt('X')), TEvent::KeyDown('x'),
                  MouseDown(At(custom, 3, 0)), MouseUp(At(custom, 3, 0)),
                  TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab), TEvent::KeyDown(kbTab)});
        },
        [&] {
            EXPECT_EQ(dialog->Current, Ok);
            EXPECT_TRUE(dialog->Commands.empty());
            // Enabled again, it wakes up at the next idle moment.
            TView::EnableCommand(cmCustom);
            Push({TEvent::KeyDown(kbF(12))});
        },
        [&] {
            EXPECT_FALSE(custom->GetState(sfDisabled));
            EXPECT_EQ(AttrOf(custom, 0, 0), colors::kButtonNormal);
            EXPECT_EQ(AttrOf(custom, 2, 0), colors::kButtonHot);
            Push({TEvent::KeyDown(kbAlt('X')), TEvent::KeyDown(kbEsc)});
        },
    });
    EXPECT_EQ(RunModal(dialog), cmCancel);
    EXPECT_EQ(dialog->Commands, (std::vector<uint16_t>{cmCustom, cmCancel}));
}

TEST_F(DialogTest, ButtonLooksPushedWhileTheMouseHoldsItDown) {
    TRecordingDialog* dialog = MakeDialog();
    const TPoint onNo{28, 10};  // No's face, columns 24..32 of row 10
    const TPoint away{70, 20};
    auto expectRaised = [&] {
        EXPECT_EQ(TextOf(No, 0), "   No    ▄");
        EXPECT_EQ(TextOf(No, 1), " ▀▀▀▀▀▀▀▀▀");
        EXPECT_EQ(AttrOf(No, 0, 0), colors::kButtonSelected);
    };
    WhenIdle({
        [&] {
            // Pushed: one column to the right, no shadow, the gap left grey.
            EXPECT_EQ(TextOf(No, 0), "    No    ");
            EXPECT_EQ(TextOf(No, 1), "          ");
            EXPECT_EQ(AttrOf(No, 0, 0), colors::kButtonShadow);
            EXPECT_EQ(AttrOf(No, 1, 0), colors::kButtonSelected);
            EXPECT_EQ(AttrOf(No, 9, 0), colors::kButtonSelected);
            EXPECT_EQ(AttrOf(No, 4, 0), colors::kButtonHot);
            Screen.Push(MouseMove(away));
        },
        [&] {
            expectRaised();
            Screen.Push(MouseMove(onNo));
        },
        [&] {
            EXPECT_EQ(TextOf(No, 0), "    No    ");
            Screen.Push(MouseUp(away));  // let go elsewhere: nothing happens
        },
        [&] {
            expectRaised();
            EXPECT_TRUE(dialog->Commands.empty());
            Push({MouseDown(onNo), MouseUp(onNo)});
        },
    });
    Screen.Push(MouseDown(onNo));
    EXPECT_EQ(RunModal(dialog), cmNo);
    EXPECT_EQ(dialog->Commands, std::vector<uint16_t>{cmNo});
}

TEST_F(DialogTest, ButtonTitlesAreCentredOrCut) {
    auto* dialog = new TDialog(TRect(0, 0, 40, 16), "Titles");
    struct Case {
        const char* Title;
        int Width;
        const char* Face;  // the face and the shadow column of row 0
    };
    const std::vector<Case> cases = {
        {"~Y~es", 10, "   Yes   ▄"},
        {"Cancel", 12, "  Cancel   ▄"},
        {"~O~pen", 8, " Open  ▄"},
        {"Help", 6, " Help▄"},      // one blank before it still fits
        {"Wide", 5, "Wide▄"},       // exactly the face
        {"Helper", 6, "Helpe▄"},    // too wide: cut
        {"Расчёт", 10, " Расчёт  ▄"},
    };
    std::vector<TButton*> buttons;
    int y = 1;
    for (const Case& c : cases) {
        buttons.push_back(new TButton(TRect(1, y, 1 + c.Width, y + 2), c.Title, cmOK, bfNormal));
        dialog->Insert(buttons.back());
        y += 2;
    }
    App.DeskTop->Insert(dialog);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(TextOf(buttons[i], 0), cases[i].Face) << cases[i].Title;
    }
}

// ---- static text ----

TEST_F(DialogTest, StaticTextWrapsAtBlanksAndCentresMarkedLines) {
    struct Case {
        const char* Name;
        std::string Text;
        int Width;
        std::vector<std::string> Rows;
    };
    const std::vector<Case> cases = {
        {"fits", "Hello", 8, {"Hello   ", "        "}},
        {"wraps at the last blank that fits", "one two three", 7, {"one two", "three  "}},
        {"a word exactly the width", "abc defg", 4, {"abc ", "defg", "    "}},
        {"a word wider than the view is cut", "abcdefghij", 4, {"abcd", "efgh", "ij  "}},
        {"blanks at a break are dropped", "one    two", 5, {"one  ", "two  "}},
        {"newline", "a\nb", 3, {"a  ", "b  "}},
        {"empty line", "a\n\nb", 2, {"a ", "  ", "b "}},
        {"centred", "\x03" "abc", 9, {"   abc   "}},
        {"centring holds through the wrap, up to the newline", "\x03one two three\nleft", 9,
         {" one two ", "  three  ", "left     "}},
        {"centred second line", "top\n\x03mid", 7, {"top    ", "  mid  "}},
        {"trailing blanks do not shift the centre", "\x03" "ab   ", 6, {"  ab  "}},
        {"the progress caption's first text", "     Current operation progress       ", 36,
         {"     Current operation progress     "}},
        {"more text than rows", "one two three four", 5, {"one  ", "two  "}},
        {"UTF-8 counts characters", "Привет мир", 6, {"Привет", "мир   "}},
        {"empty", "", 3, {"   ", "   "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* dialog = new TDialog(TRect(0, 0, 44, 8), "");
        auto* text = new TStaticText(TRect(2, 1, 2 + c.Width, 1 + int(c.Rows.size())), c.Text);
        dialog->Insert(text);
        App.DeskTop->Insert(dialog);
        for (size_t y = 0; y < c.Rows.size(); ++y) {
            EXPECT_EQ(TextOf(text, int(y)), c.Rows[y]) << "row " << y;
            for (int x = 0; x < c.Width; ++x) {
                EXPECT_EQ(AttrOf(text, x, int(y)), colors::kStaticText) << x << "," << y;
            }
        }
        delete dialog;
    }
}

TEST_F(DialogTest, SetTextRedrawsTheText) {
    TDialog* dialog = MakeDialog();
    App.DeskTop->Insert(dialog);
    EXPECT_EQ(TextOf(Text, 0).substr(0, 9), "Pick one.");
    Text->SetText("\x03" "Phase 1 decode");
    EXPECT_EQ(Text->GetText(), "\x03Phase 1 decode");
    EXPECT_EQ(TextOf(Text, 0), "    Phase 1 decode    ");
    EXPECT_FALSE(Screen.Shows("Pick"));
}

// ---- labels ----

TEST_F(DialogTest, LabelLightsWithItsControlAndSelectsIt) {
    TDialog* dialog = MakeDialog();
    auto* field = new TTextField(TRect(13, 4, 30, 5));
    auto* label = new TLabel(TRect(2, 4, 13, 5), "~F~ile name", field);
    dialog->Insert(field);
    dialog->Insert(label);
    Ok->Select();
    App.DeskTop->Insert(dialog);

    auto expectLook = [&](bool light) {
        uint8_t text = light ? colors::kLabelSelected : colors::kLabel;
        EXPECT_EQ(label->Light, light);
        EXPECT_EQ(TextOf(label, 0), " File name ");
        EXPECT_EQ(AttrOf(label, 0, 0), text);
        EXPECT_EQ(AttrOf(label, 1, 0), colors::kLabelHot);
        EXPECT_EQ(AttrOf(label, 2, 0), text);
    };
    auto key = [&](TKeyCode code) {
        TEvent event = TEvent::KeyDown(code);
        App.HandleEvent(event);
    };
    auto click = [&](TPoint where) {
        TEvent event = MouseDown(where);
        App.HandleEvent(event);
    };

    expectLook(false);
    key(kbAlt('F'));
    EXPECT_EQ(dialog->Current, field);
    expectLook(true);
    key(kbTab);
    EXPECT_EQ(dialog->Current, Ok);
    expectLook(false);
    click(At(label, 5, 0));
    EXPECT_EQ(dialog->Current, field);
    expectLook(true);
    key(kbShiftTab);
    expectLook(false);
    // The plain letter selects too, once the focused control has let it pass.
    key('f');
    EXPECT_EQ(dialog->Current, field);
    key('f');
    EXPECT_EQ(field->Typed, "f");
}

// ---- the message box ----

TEST_F(DialogTest, MessageBoxForTheAboutText) {
    // A 40×9 box in the middle of the 80×23 desktop: screen columns 20..59, rows 8..16.
    WhenIdle({[&] {
        std::string top = Screen.Row(8);
        EXPECT_NE(top.find(" Information "), std::string::npos) << top;
        EXPECT_EQ(Screen.Attr(20, 8), colors::kGrayFrame);
        EXPECT_EQ(Screen.Attr(59, 16), colors::kGrayFrame);
        EXPECT_EQ(Screen.Attr(19, 8), colors::kDesktop);
        EXPECT_EQ(Screen.Attr(60, 8), colors::kDesktop);
        EXPECT_EQ(Screen.Attr(60, 9), colors::kShadow);
        // The text centred in the 35 columns from column 23.
        EXPECT_EQ(Screen.Text(23, 10, 35), Pad(std::string(11, ' ') + "Tapirex v2.0", 35));
        EXPECT_EQ(Screen.Attr(34, 10), colors::kStaticText);
        // One OK button, centred, focused, on rows 14 and 15.
        EXPECT_EQ(Screen.Text(35, 14, 10), "   OK    ▄");
        EXPECT_EQ(Screen.Text(35, 15, 10), " ▀▀▀▀▀▀▀▀▀");
        EXPECT_EQ(Screen.Attr(35, 14), colors::kButtonSelected);
        Screen.PushKey(kbEnter);
    }});
    EXPECT_EQ(MessageBox("\x03Tapirex v2.0", mfInformation | mfOKButton), cmOK);
    EXPECT_FALSE(Screen.Shows("Tapirex"));
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "░";
    EXPECT_EQ(Screen.Text(20, 8, 40), pattern);
    EXPECT_EQ(App.DeskTop->Children().size(), 1u);
}

TEST_F(DialogTest, MessageBoxClosesByItsButtonsOrEsc) {
    struct Case {
        const char* Name;
        std::vector<TEvent> Events;
        uint16_t Expected;
    };
    const std::vector<Case> cases = {
        {"Enter", {TEvent::KeyDown(kbEnter)}, cmOK},
        {"Space", {TEvent::KeyDown(kbSpace)}, cmOK},
        {"Esc", {TEvent::KeyDown(kbEsc)}, cmCancel},
        {"the hot letter", {TEvent::KeyDown('k')}, cmOK},
        {"a click on OK", {MouseDown({38, 14}), MouseUp({38, 14})}, cmOK},
        {"the close icon", {TEvent::Command(cmClose)}, cmCancel},
        {"a click beside the box, then Esc",
         {MouseDown({5, 5}), MouseUp({5, 5}), TEvent::KeyDown(kbEsc)}, cmCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Push(c.Events);
        EXPECT_EQ(MessageBox("\x03Tapirex v2.0", mfInformation | mfOKButton), c.Expected);
        EXPECT_EQ(App.DeskTop->Children().size(), 1u);
    }
}

TEST_F(DialogTest, MessageBoxKindsAndButtonRows) {
    struct Case {
        uint16_t Options;
        const char* Title;
        std::vector<std::pair<int, const char*>> Buttons;  // dialog column, face text
        std::vector<TEvent> Events;
        uint16_t Expected;
    };
    const std::vector<Case> cases = {
        {mfWarning | mfOKButton, " Warning ", {{15, "   OK    ▄"}}, {TEvent::KeyDown(kbEnter)},
         cmOK},
        {mfError | mfOKButton | mfCancelButton, " Error ",
         {{9, "   OK    ▄"}, {21, " Cancel  ▄"}}, {TEvent::KeyDown(kbTab),
                                                   TEvent::KeyDown(kbEnter)}, cmCancel},
        {mfConfirmation | mfYesButton | mfNoButton | mfCancelButton, " Confirm ",
         {{3, "   Yes   ▄"}, {15, "   No    ▄"}, {27, " Cancel  ▄"}}, {TEvent::KeyDown(kbEnter)},
         cmYes},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ",
         {{9, "   Yes   ▄"}, {21, "   No    ▄"}}, {TEvent::KeyDown('n')}, cmNo},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ",
         {{9, "   Yes   ▄"}, {21, "   No    ▄"}}, {TEvent::KeyDown(kbAlt('Y'))}, cmYes},
        {mfConfirmation | mfYesButton | mfNoButton, " Confirm ",
         {{9, "   Yes   ▄"}, {21, "   No    ▄"}}, {TEvent::KeyDown(kbEsc)}, cmCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Title);
        WhenIdle({[&] {
            EXPECT_NE(Screen.Row(8).find(c.Title), std::string::npos) << Screen.Row(8);
            for (const auto& [column, face] : c.Buttons) {
                EXPECT_EQ(Screen.Text(20 + column, 14, 10), face) << column;
            }
            // The first button is the default and has the focus.
            EXPECT_EQ(Screen.Attr(20 + c.Buttons.front().first, 14), colors::kButtonSelected);
            for (size_t i = 1; i < c.Buttons.size(); ++i) {
                EXPECT_EQ(Screen.Attr(20 + c.Buttons[i].first, 14), colors::kButtonNormal);
            }
            Push(c.Events);
        }});
        EXPECT_EQ(MessageBox("Sure?", c.Options), c.Expected);
    }
}

TEST_F(DialogTest, MessageBoxWrapsLongText) {
    WhenIdle({[&] {
        EXPECT_EQ(Screen.Text(23, 10, 35), Pad("The file cannot be written: the", 35));
        EXPECT_EQ(Screen.Text(23, 11, 35), Pad("disk is full.", 35));
        Screen.PushKey(kbEsc);
    }});
    EXPECT_EQ(MessageBox("The file cannot be written: the disk is full.", mfError | mfOKButton),
              cmCancel);
}

}  // namespace
