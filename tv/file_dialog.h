// The file-open dialog: an input line with its history, the list of a directory, an
// information pane and the buttons.
//
// For the application:
//
//     std::string name;
//     if (RunFileDialog("*.RAW", "Open file", "~F~ile name", 1, name)) { ... }
//
// runs the dialog modally on the desktop and gives the full name of the chosen file.
// A name that does not exist is accepted as typed. The dialog opens where the last one
// closed, while the program's current directory is the one it was then (else in the
// current directory).
//
// In the dialog: the input line starts with the wildcard. Enter (or Open, or OK) takes
// what the line holds: a wildcard ("*.BAS", "tapes/*.RAW") lists again with it, a
// directory changes into it, anything else is accepted as a file name. "~" and "~/x"
// mean the home directory; other relative names are taken from the dialog's directory.
// Focusing an entry of the list puts its name into the line (directories as "name/"),
// so Enter on a directory enters it and Enter on a file accepts it. A double click or
// Space on an entry does the same.
//
// The list holds ".." (but at the root), every directory and the files that match the
// wildcard, directories first, each group sorted ignoring case. Hidden names (a leading
// dot on POSIX, the hidden attribute on Windows) are left out unless the wildcard starts
// with a dot. On Windows, '\' and '/' both separate, "D:" changes to drive D, "\\server\share"
// is a share, and names are the same in any letter case (tv/paths.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tv/dialog.h"

class TFileInfoPane;
class TFileInputLine;
class TFileList;
class THistory;

enum : uint16_t { fdOKButton = 0x0001, fdOpenButton = 0x0002 };

class TFileDialog : public TDialog {
public:
    // The buttons of `options` and Cancel; Open is the default when there is one. The
    // dialog starts in `directory`, or in the current directory when it is empty.
    TFileDialog(std::string wildcard, std::string title, std::string inputName,
                uint16_t options, uint8_t historyId, std::string directory = {});

    void HandleEvent(TEvent& event) override;
    // For Open and OK: acts on the input line; true only when a file name was accepted.
    bool Valid(uint16_t command) override;

    // The full name of the accepted file; empty before one is accepted.
    const std::string& FileName() const { return ChosenName; }
    // Lists `directory` with the current wildcard; the focus goes to `focusName`.
    void ChangeDirectory(const std::string& directory, std::string_view focusName = {});

    std::string Directory;  // absolute, normalized
    std::string WildCard;
    uint8_t HistoryId;
    TFileInputLine* FileNameLine = nullptr;
    TFileList* FileList = nullptr;
    TFileInfoPane* InfoPane = nullptr;
    THistory* History = nullptr;

private:
    uint16_t AcceptCommand = cmOK;  // what a double click in the list does
    std::string ChosenName;
};

// Runs a TFileDialog with Open and OK modally on the desktop. True when a name was
// accepted; it is then in `chosenFullName`.
bool RunFileDialog(const std::string& wildcard, const std::string& title,
                   const std::string& inputName, uint8_t historyId, std::string& chosenFullName);
// The program's file dialog: "Open file", "~F~ile name" and history list 1.
bool RunFileDialog(const std::string& wildcard, std::string& chosenFullName);
