// Tapirex on the screen: the menus and keys, the current file and the names derived
// from it, the log window, and each command turned into its step.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/names.h"
#include "tv/application.h"

class TLogWindow;
struct RescueOutcome;

enum : uint16_t {
    cmAbout = 170,
    cmRawRecode = 171,
    cmBasDecode = 173,
    cmPhase1Decode = 175,
    cmPhase2Decode = 176,
    cmCasDecode = 177,
    cmBasicListing = 178,
    cmRescueTape = 190,
    cmViewFile = 191,
    cmTapeView = 193,
};

// The help context of the log window, whose status line offers the tape view.
enum : uint16_t { hcLogWindow = 1 };

class TConverterApp : public TApplication {
public:
    explicit TConverterApp(TScreen& screen);

    TMenuBar* InitMenuBar(TRect bounds) override;
    TStatusLine* InitStatusLine(TRect bounds) override;
    void HandleEvent(TEvent& event) override;

    void OpenFile();
    void EncodeFile();
    void ShowAbout();
    void RawRecode();
    void Phase1Decode();
    void Phase2Decode();
    void CasDecode();
    void BasDecode();
    // The current file's CAS image listed in the dialect it is found to be in.
    void BasicListing();
    // app/rescue_commands.cpp: the rescue of the current file, the tape view and the text
    // viewer.
    void RescueTape();
    // The tape view over the current recording: of the last rescue's reading when that was of
    // it, else of a reading of its own, which writes nothing.
    void TapeView();
    void ViewFile();
    void ViewChosenLogLine();
    void OpenViewer(const std::string& fileName);

    // The current file and the names derived from it (FileName, MsrName, Tx1Name, Tx2Name,
    // CasName, BasName): each step reads and stores them here.
    StepNames Names;
    TLogWindow* LogWindow = nullptr;
    // The lines of the rescues' logs that name a file, and the file that choosing one shows.
    std::map<std::string, std::string> RescuedLines;
    std::string RescueFolder;  // of the last rescue: View file starts there
    // The last tape read, by a rescue or for the tape view, and the recording it was read from.
    std::shared_ptr<const RescueOutcome> LastTape;
    std::string LastTapeOf;

private:
    // Runs the file dialog; false when it was cancelled.
    bool ChooseFile(const std::string& wildcard, std::string& name);
    void ReplaceLogWindow();
    template <typename Step>
    void RunStep(Step step);
};
