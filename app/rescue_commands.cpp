// Decode > Rescue tape on the current file, Window > Tape view of it, and the text viewer:
// Window > View file, or a double click on a line of the log that names a rescued file.
#include <filesystem>

#include "text/cp866.h"
#include "app/converter_app.h"
#include "app/log_window.h"
#include "app/screen_report.h"
#include "app/tape_view.h"
#include "app/text_viewer.h"
#include "core/files.h"
#include "core/names.h"
#include "rescue/rescue_step.h"
#include "rescue/tape_reading.h"
#include "tv/desktop.h"
#include "tv/file_dialog.h"
#include "tv/message_box.h"

namespace {

// A folder that holds anything: its files would be replaced.
bool HoldsFiles(const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    return !error && entries != std::filesystem::directory_iterator();
}

}  // namespace

void TConverterApp::RescueTape() {
    RescueRequest request;
    request.Recordings = {Names.FileName};
    const std::string folder = DefaultRescueDirectory(Names.FileName);
    if (HoldsFiles(folder)) {
        // Asked before the step, which reads no events.
        const PathParts parts = SplitPath(folder.substr(0, folder.size() - 1));
        const std::string name = FileNameToText(parts.BaseName + parts.Extension);
        uint16_t answer = MessageBox("The folder " + name + " holds files already. Replace them?",
                                     mfConfirmation | mfYesButton | mfNoButton);
        if (answer != cmYes) return;
        request.Replace = true;
    }
    TScreenReport report(*DeskTop, LogWindow);
    auto kept = std::make_shared<RescueOutcome>(::RescueTape(request, report));
    const RescueOutcome& outcome = *kept;
    // What it read is there for the tape view, also when it found nothing or could not write.
    if (!outcome.Takes.empty()) {
        LastTape = kept;
        LastTapeOf = Names.FileName;
    } else if (LastTapeOf == Names.FileName) {
        LastTape.reset();
    }
    if (outcome.Result != RescueResult::Clean && outcome.Result != RescueResult::Damaged) return;
    RescueFolder = outcome.Directory;
    for (const auto& [line, file] : outcome.FileLines) {
        const std::vector<std::string>& paths = outcome.Paths.at(file);
        // A BASIC program shows as its listing.
        if (!paths.empty()) RescuedLines[line] = paths.back();
    }
}

void TConverterApp::TapeView() {
    if (!LastTape || LastTapeOf != Names.FileName) {
        TScreenReport report(*DeskTop, LogWindow);
        auto read = std::make_shared<RescueOutcome>(ReadTape({Names.FileName}, report));
        if (read->Takes.empty()) return;  // its failure is in the log
        LastTape = read;
        LastTapeOf = Names.FileName;
    }
    // One tape view at a time: the open one comes to the front, or gives way to one of the
    // tape read since.
    TView* open = DeskTop->FirstThat([](TView* view) {
        return dynamic_cast<TTapeWindow*>(view) != nullptr;
    });
    if (open && static_cast<TTapeWindow*>(open)->View->Tape == LastTape) {
        open->Select();
        return;
    }
    if (open) DeskTop->Destroy(open);
    InsertWindow(new TTapeWindow(DeskTop->GetExtent(), LastTape, FirstTakeOf(*LastTape)));
}

void TConverterApp::ViewFile() {
    std::string chosen;
    if (RescueFolder.empty()) {
        if (!RunFileDialog("*.*", "View file", "~F~ile name", 1, chosen)) return;
    } else {
        // In the folder of the last rescue.
        auto* dialog = new TFileDialog("*.*", "View file", "~F~ile name",
                                       fdOpenButton | fdOKButton, 1, RescueFolder);
        const uint16_t result = DeskTop->ExecView(dialog);
        if (result != cmCancel) chosen = dialog->FileName();
        delete dialog;
        if (chosen.empty()) return;
    }
    OpenViewer(chosen);
}

void TConverterApp::ViewChosenLogLine() {
    if (!LogWindow) return;
    // The log keeps a long line's first 100 characters: the line logged starts with them.
    const std::string& chosen = LogWindow->LogView->ChosenLine;
    auto found = RescuedLines.lower_bound(chosen);
    if (found != RescuedLines.end() && found->first.starts_with(chosen) && !chosen.empty()) {
        OpenViewer(found->second);
    }
}

void TConverterApp::OpenViewer(const std::string& fileName) {
    try {
        InsertWindow(new TTextViewer(DeskTop->GetExtent(), fileName));
    } catch (const FileError& error) {
        MessageBox(error.what(), mfError | mfOKButton);
    }
}
