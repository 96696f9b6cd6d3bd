// Dialogs and their controls: buttons, static text, and the message box.
#pragma once

#include <string>

#include "tv/window.h"

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string title);
    // Esc cancels, Enter presses the default button; cmOK, cmCancel, cmYes and cmNo end a
    // modal dialog with that command.
    void HandleEvent(TEvent& event) override;
    bool Valid(uint16_t command) override;
    // A dialog keeps the size its controls were laid out for, also in an owner too small
    // for it (which then shows what fits, from its top left corner): squeezed, the controls
    // would spill over its frame. When the owner changes size a centred dialog is centred
    // again, another one moves no further than it must to stay within the owner.
    void CalcBounds(TRect& bounds) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
};

enum : uint8_t { bfNormal = 0x00, bfDefault = 0x01 };

class TButton : public TView {
public:
    TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags);
    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void SetState(uint16_t state, bool enable) override;
    // Sends the button's command to its owner, as a click or its key does.
    virtual void Press();

    std::string Title;
    uint16_t Command;
    uint8_t Flags;
    bool AmDefault;  // Enter presses it: the bfDefault button, or the focused one

protected:
    // Draws the button raised with its shadow, or pushed into it.
    void DrawState(bool down);

private:
    // A focused button other than the default takes Enter over while it has the focus.
    void MakeDefault(bool enable);
};

// Text in a rectangle, wrapped at blanks; a line that starts with character 3 is centred.
class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, std::string text);
    void Draw() override;
    virtual std::string GetText() const { return Text; }
    void SetText(std::string text);

    std::string Text;
};

// A label that names another control and selects it by its ~hot~ letter or a click.
class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, std::string text, TView* link);
    void Draw() override;
    void HandleEvent(TEvent& event) override;

    TView* Link;
    bool Light = false;  // its control has the focus

private:
    void FocusLink(TEvent& event);
};

enum : uint16_t {
    mfWarning = 0x0000,
    mfError = 0x0001,
    mfInformation = 0x0002,
    mfConfirmation = 0x0003,
    mfYesButton = 0x0100,
    mfNoButton = 0x0200,
    mfOKButton = 0x0400,
    mfCancelButton = 0x0800,
};

// A modal box on the desktop with the text and the buttons of `options`; returns the
// command that closed it (Esc gives cmCancel). The title follows the kind: "Warning",
// "Error", "Information" or "Confirm".
uint16_t MessageBox(const std::string& text, uint16_t options);
