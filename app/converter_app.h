// Tapirex on the screen: the menus and keys, the current file and the names derived
// from it, the log window, and each command turned into its step.
#pragma once

#include <map>
#include <string>

#include "core/names.h"
#include "tv/program.h"

class TLogWindow;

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
};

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
    // app/rescue_commands.cpp: the rescue of the current file, and the text viewer.
    void RescueTape();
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

private:
    // Runs the file dialog; false when it was cancelled.
    bool ChooseFile(const std::string& wildcard, std::string& name);
    void ReplaceLogWindow();
    template <typename Step>
    void RunStep(Step step);
};
