#include "tv/file_dialog.h"

#include <utility>

#include "tv/button.h"
#include "tv/desktop.h"
#include "tv/directory.h"
#include "tv/directory_listing.h"
#include "tv/file_info_pane.h"
#include "tv/file_input_line.h"
#include "tv/file_list.h"
#include "tv/history.h"
#include "tv/history_list.h"
#include "tv/label.h"
#include "tv/paths.h"
#include "tv/program.h"
#include "tv/scroll_bar.h"
#include "tv/system_paths.h"

namespace {

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace

TFileDialog::TFileDialog(std::string wildcard, std::string title, std::string inputName,
                         uint16_t options, uint8_t historyId, std::string directory)
    : TDialog(TRect(0, 0, 64, 19), std::move(title)),
      WildCard(std::move(wildcard)),
      HistoryId(historyId) {
    Options |= ofCentered;

    FileNameLine = new TFileInputLine(TRect(3, 3, 45, 4));
    Insert(FileNameLine);
    Insert(new TLabel(TRect(2, 2, 4 + CStrLen(inputName), 3), inputName, FileNameLine));
    History = new THistory(TRect(45, 3, 48, 4), FileNameLine, historyId);
    Insert(History);

    auto* bar = new TScrollBar(TRect(3, 14, 48, 15));
    Insert(bar);
    FileList = new TFileList(TRect(3, 6, 48, 14), bar);
    Insert(FileList);
    Insert(new TLabel(TRect(2, 5, 10, 6), "Fi~l~es", FileList));

    int y = 3;
    auto button = [&](const char* text, uint16_t command, uint8_t flags) {
        Insert(new TButton(TRect(50, y, 61, y + 2), text, command, flags));
        y += 3;
    };
    if (options & fdOpenButton) {
        button("~O~pen", cmFileOpen, bfDefault);
        AcceptCommand = cmFileOpen;
    }
    if (options & fdOKButton) button("O~K~", cmOK, (options & fdOpenButton) ? bfNormal : bfDefault);
    button("Cancel", cmCancel, bfNormal);

    InfoPane = new TFileInfoPane(TRect(1, 16, 63, 18));
    Insert(InfoPane);

    FileNameLine->Select();
    FileNameLine->SetData(WildCard);
    std::string start = directory.empty() ? CurrentDirectory()
                                          : ExpandFileName(CurrentDirectory(), directory);
    ChangeDirectory(start);
}

void TFileDialog::ChangeDirectory(const std::string& directory, std::string_view focusName) {
    Directory = NormalizePath(directory);
    TDirListing listing = ReadDirectory(Directory, WildCard);
    InfoPane->Path = JoinPath(Directory, WildCard);
    InfoPane->Error = std::move(listing.Error);
    FileList->NewList(std::move(listing.Entries), focusName);
    InfoPane->DrawView();
}

void TFileDialog::HandleEvent(TEvent& event) {
    // The history keeps the full names of accepted files, not what the line held when a
    // button was pressed: Valid records them.
    if (event.What == evBroadcast && event.Message.Command == cmRecordHistory) {
        ClearEvent(event);
        return;
    }
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmFileOpen && GetState(sfModal)) {
        EndModal(cmFileOpen);
        ClearEvent(event);
    } else if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
               event.Message.InfoPtr == FileList) {
        PutEvent(TEvent::Command(AcceptCommand, this));
        ClearEvent(event);
    }
}

bool TFileDialog::Valid(uint16_t command) {
    if (command != cmFileOpen && command != cmOK) return TDialog::Valid(command);
    const std::string typed = FileNameLine->GetData();
    if (typed.empty()) return false;
    const std::string full = ExpandFileName(Directory, typed);
    const TPathSplit split = SplitLastName(full, kSystemPathStyle);

    if (HasWildcard(split.Name)) {
        WildCard = split.Name;
        FileNameLine->SetData(WildCard);
        ChangeDirectory(split.Directory);
        return false;
    }
    if (IsPathSeparator(typed.back(), kSystemPathStyle) || IsDirectory(full)) {
        // Going up lands on the directory we came from.
        std::string cameFrom = NameBelow(Directory, full, kSystemPathStyle);
        FileNameLine->SetData(WildCard);
        ChangeDirectory(full, cameFrom);
        return false;
    }
    ChosenName = full;
    HistoryAdd(HistoryId, ChosenName);
    return true;
}

namespace {

// Where the last dialog closed, and the program's current directory at that time.
struct TLastPlace {
    std::string Directory;
    std::string CurrentDirectory;
};

TLastPlace& LastPlace() {
    static TLastPlace place;
    return place;
}

}  // namespace

bool RunFileDialog(const std::string& wildcard, const std::string& title,
                   const std::string& inputName, uint8_t historyId, std::string& chosenFullName) {
    TProgram* program = TProgram::Application;
    if (!program || !program->DeskTop) return false;
    TLastPlace& last = LastPlace();
    const std::string current = CurrentDirectory();
    std::string start;
    if (!last.Directory.empty() && last.CurrentDirectory == current && IsDirectory(last.Directory)) {
        start = last.Directory;
    }
    auto* dialog = new TFileDialog(wildcard, title, inputName, fdOpenButton | fdOKButton,
                                   historyId, start);
    const uint16_t result = program->DeskTop->ExecView(dialog);
    last = {dialog->Directory, current};
    const bool accepted = result != cmCancel && !dialog->FileName().empty();
    if (accepted) chosenFullName = dialog->FileName();
    delete dialog;
    return accepted;
}

bool RunFileDialog(const std::string& wildcard, std::string& chosenFullName) {
    return RunFileDialog(wildcard, "Open file", "~F~ile name", 1, chosenFullName);
}
