// The message box: a modal dialog of a text and buttons, by the kind of message.
#pragma once

#include <cstdint>
#include <string>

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
