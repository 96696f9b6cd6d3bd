#include "tv/message_box.h"

#include <vector>

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/program.h"
#include "tv/static_text.h"

uint16_t MessageBox(const std::string& text, uint16_t options) {
    TProgram* program = TProgram::Application;
    if (!program || !program->DeskTop) return cmCancel;
    static const char* const kTitles[] = {"Warning", "Error", "Information", "Confirm"};
    struct Choice {
        uint16_t Flag;
        const char* Name;
        uint16_t Command;
    };
    static const Choice kChoices[] = {
        {mfYesButton, "~Y~es", cmYes},
        {mfNoButton, "~N~o", cmNo},
        {mfOKButton, "O~K~", cmOK},
        {mfCancelButton, "Cancel", cmCancel},
    };

    auto* dialog = new TDialog(TRect(0, 0, 40, 9), kTitles[options & 0x3]);
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(3, 2, dialog->Size.X - 2, dialog->Size.Y - 3), text));

    // The buttons stand in a row at the bottom, two columns apart, centred together.
    const int buttonWidth = 10, gap = 2;
    std::vector<TButton*> buttons;
    for (const Choice& choice : kChoices) {
        if (!(options & choice.Flag)) continue;
        buttons.push_back(new TButton(TRect(0, 0, buttonWidth, 2), choice.Name, choice.Command,
                                      buttons.empty() ? bfDefault : bfNormal));
    }
    int rowWidth = int(buttons.size()) * (buttonWidth + gap) - gap;
    int x = (dialog->Size.X - rowWidth) / 2;
    for (TButton* button : buttons) {
        button->Origin = {x, dialog->Size.Y - 3};
        dialog->Insert(button);
        x += buttonWidth + gap;
    }
    if (!buttons.empty()) buttons.front()->Select();
    return program->ExecuteDialog(dialog);
}
