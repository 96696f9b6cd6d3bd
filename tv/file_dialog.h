// The file-open dialog: an input line with its history, the list of a directory, an
// information pane and the buttons; and the directory logic it stands on.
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
// wildcard, directories first, each group sorted ignoring case. Names that start with a
// dot are left out unless the wildcard starts with one.
#pragma once

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "tv/dialogs.h"
#include "tv/input_line.h"
#include "tv/list_viewer.h"

class THistory;

enum : uint16_t {
    cmFileOpen = 800,     // the Open button
    cmFileFocused = 801,  // broadcast: the list focused an entry, InfoPtr the TDirEntry or nullptr
};

// ---- The directory logic ----

struct TDirEntry {
    std::string Name;  // the bytes the system gives, unchanged; ".." for the parent
    bool Directory = false;
    uintmax_t Size = 0;
    std::time_t Time = 0;  // last modification
    bool IsParent() const { return Name == ".."; }
};

struct TDirListing {
    std::vector<TDirEntry> Entries;
    std::string Error;  // for the screen, e.g. "Cannot read /x: Permission denied"
};

// '*' matches any run of characters, '?' one character; letter case is ignored. A
// pattern that ends in ".*" also matches a name without a dot ("*.*" matches "README").
// Several patterns separated by ';' ("*.RAW;*.wav") match what one of them matches.
// An empty pattern matches everything.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The entries of `directory` as the dialog lists them. When the directory cannot be
// read the listing holds only ".." and the error.
TDirListing ReadDirectory(const std::string& directory, std::string_view wildcard);

// "/a/./b//c/../d" is "/a/b/d": no empty, "." or ".." parts, no trailing '/'. Symbolic
// links are not followed, so ".." goes back the way the user came.
std::string NormalizePath(std::string_view absolutePath);

// A typed name as a full one: "~" and "~/..." from the home directory, other relative
// names from `directory`.
std::string ExpandFileName(std::string_view directory, std::string_view typed);

std::string HomeDirectory();
// The program's current directory, "/" when it cannot be told.
std::string CurrentDirectory();

// ---- The views ----

// The longest name the system takes, in bytes, its closing NUL aside.
inline constexpr int kMaxPathBytes = PATH_MAX - 1;

// The dialog's input line: follows the list's focused entry while it does not have the
// focus itself. It takes names as long as the system does, scrolling them.
class TFileInputLine : public TInputLine {
public:
    explicit TFileInputLine(const TRect& bounds, int maxLen = kMaxPathBytes);
    void HandleEvent(TEvent& event) override;
};

// The directory in two columns, with the bar below it following the focused entry.
class TFileList : public TListViewer {
public:
    TFileList(const TRect& bounds, TScrollBar* scrollBar);
    std::string GetText(int item) const override;
    void FocusItem(int item) override;
    void SetState(uint16_t state, bool enable) override;
    // Shows `entries`, with the focus on the entry named `focusName` when there is one.
    void NewList(std::vector<TDirEntry> entries, std::string_view focusName = {});
    const TDirEntry* FocusedEntry() const;

    std::vector<TDirEntry> Entries;

private:
    void TellFocused();
};

// The pane under the list: the directory and wildcard (or why the directory could not be
// read), and the focused entry's name, size and time.
class TFileInfoPane : public TView {
public:
    explicit TFileInfoPane(const TRect& bounds);
    void Draw() override;
    void HandleEvent(TEvent& event) override;

    std::string Path;   // directory and wildcard, as bytes
    std::string Error;
    bool HasEntry = false;
    TDirEntry Entry;
};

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
