#include "app/converter_app.h"

#include "text/cp866.h"
#include "app/log_window.h"
#include "app/screen_report.h"
#include "audio/recording_names.h"
#include "basic/bas_decode.h"
#include "container/containers.h"
#include "core/log_lines.h"
#include "core/version.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/file_dialog.h"
#include "tv/menu_bar.h"
#include "tv/menu_item.h"
#include "tv/message_box.h"
#include "tv/status_line.h"

namespace {
constexpr TKeyCode kbTapeView = kbCtrlA + ('T' - 'A');

// View file and Tape view, then the framework's items.
std::vector<TMenuItem> WindowItems() {
    std::vector<TMenuItem> items{TMenuItem::Item("~V~iew file...", cmViewFile),
                                 TMenuItem::Item("Tap~e~ view", cmTapeView, kbTapeView, "Ctrl+T"),
                                 TMenuItem::Separator()};
    for (TMenuItem& item : StandardWindowItems()) items.push_back(std::move(item));
    return items;
}

constexpr std::initializer_list<uint16_t> kDecodeCommands = {
    cmRawRecode, cmBasDecode, cmPhase1Decode, cmPhase2Decode, cmCasDecode, cmBasicListing,
    cmRescueTape, cmTapeView};
}  // namespace

TConverterApp::TConverterApp(TScreen& screen) : TApplication(screen) {
    DisableCommands(kDecodeCommands);
    DisableCommands({cmSave, cmSaveAs, cmSaveAll});
    Initialize();
}

TMenuBar* TConverterApp::InitMenuBar(TRect bounds) {
    bounds.B.Y = bounds.A.Y + 1;
    return new TMenuBar(
        bounds, {TMenuItem::Sub("~F~ile", StandardFileItems()),
                 TMenuItem::Sub("~D~ecode",
                                {TMenuItem::Item("~R~aw recode", cmRawRecode),
                                 TMenuItem::Item("Phase ~1~ decode", cmPhase1Decode),
                                 TMenuItem::Item("Phase ~2~ decode", cmPhase2Decode),
                                 TMenuItem::Item("~C~AS/TXT/BIN decode", cmCasDecode),
                                 TMenuItem::Item("~B~AS decode", cmBasDecode),
                                 TMenuItem::Item("BASIC ~l~isting (MSX or Korvet)",
                                                 cmBasicListing),
                                 TMenuItem::Item("Rescue ~t~ape", cmRescueTape)}),
                 TMenuItem::Sub("~W~indow", WindowItems()),
                 TMenuItem::Sub("~H~elp", {TMenuItem::Item("~A~bout...", cmAbout, kbF(1), "F1")})});
}

TStatusLine* TConverterApp::InitStatusLine(TRect bounds) {
    bounds.A.Y = bounds.B.Y - 1;
    std::vector<TStatusItem> items = {{"~Alt-X~ Exit", kbAlt('X'), cmQuit},
                                      {"~F3~ Open", kbF(3), cmOpen}};
    for (TStatusItem& key : StandardStatusKeys()) items.push_back(key);
    // While the log has the focus, its tape view too.
    std::vector<TStatusItem> logItems = items;
    logItems.insert(logItems.begin() + 2, {"~Ctrl-T~ Tape view", kbTapeView, cmTapeView});
    return new TStatusLine(bounds, {TStatusDef{hcLogWindow, hcLogWindow, logItems},
                                    TStatusDef{0, 0xFFFF, items}});
}

void TConverterApp::HandleEvent(TEvent& event) {
    if (event.What == evCommand) {
        bool handled = true;
        switch (event.Message.Command) {
            case cmOpen: OpenFile(); break;
            case cmNew: EncodeFile(); break;
            case cmAbout: ShowAbout(); break;
            case cmRawRecode: RawRecode(); break;
            case cmPhase1Decode: Phase1Decode(); break;
            case cmPhase2Decode: Phase2Decode(); break;
            case cmCasDecode: CasDecode(); break;
            case cmBasDecode: BasDecode(); break;
            case cmBasicListing: BasicListing(); break;
            case cmRescueTape: RescueTape(); break;
            case cmViewFile: ViewFile(); break;
            case cmTapeView: TapeView(); break;
            case cmLogLineChosen: ViewChosenLogLine(); break;
            case cmClose: {
                // Every way of closing a window comes here: the close icon names its window,
                // a key or the menu means the selected one. The window then closes itself.
                void* closing = event.Message.InfoPtr;
                if (LogWindow &&
                    (closing == LogWindow || (!closing && LogWindow->GetState(sfSelected)))) {
                    LogWindow = nullptr;
                    DisableCommands(kDecodeCommands);
                }
                handled = false;
                break;
            }
            default: handled = false; break;
        }
        if (handled) ClearEvent(event);
    }
    TApplication::HandleEvent(event);
}

bool TConverterApp::ChooseFile(const std::string& wildcard, std::string& name) {
    return RunFileDialog(wildcard, "Open file", "~F~ile name", 1, name);
}

void TConverterApp::ReplaceLogWindow() {
    if (LogWindow) DeskTop->Destroy(LogWindow);
    LogWindow = new TLogWindow(Names.FileName, Display, DeskTop->Size.Y);
    LogWindow->HelpCtx = hcLogWindow;
    InsertWindow(LogWindow);
}

void TConverterApp::OpenFile() {
    std::string chosen;
    if (!ChooseFile(RecordingWildcard(), chosen)) return;
    Names.FileName = chosen;
    ReplaceLogWindow();
    LogWindow->AddLine(BulletLine("Reading file " + FileNameToText(Names.FileName)));
    EnableCommands(kDecodeCommands);
}

void TConverterApp::EncodeFile() {
    std::string chosen;
    if (!ChooseFile("*.*", chosen)) return;
    Names.FileName = chosen;
    ReplaceLogWindow();
    EncoderKind kind = ChooseEncoder(ExtOf(Names.FileName));
    TScreenReport report(*DeskTop, LogWindow);
    // A .cas or .tsx container, told by its content: all its files to one recording.
    if (FormatOfFile(Names.FileName) != TapeFormat::Native) {
        EncodeTape(Names.FileName, Names, report);
        return;
    }
    if (kind == EncoderKind::None) {
        report.AddLine(FailureLine(NoEncoderRefusal(Names.FileName)));
        return;
    }
    RunEncoderOfKind(kind, Names.FileName, Names, report);
}

void TConverterApp::ShowAbout() {
    MessageBox("\x03Tapirex v" + std::string(kTapirexVersion), mfInformation | mfOKButton);
}

template <typename Step>
void TConverterApp::RunStep(Step step) {
    TScreenReport report(*DeskTop, LogWindow);
    step(Names, report);
}

void TConverterApp::RawRecode() { RunStep(::RawRecode); }
void TConverterApp::Phase1Decode() { RunStep(::Phase1Decode); }
void TConverterApp::Phase2Decode() { RunStep(::Phase2Decode); }
void TConverterApp::CasDecode() {
    RunStep([](StepNames& names, StepReport& report) {
        return ::CasDecode(names, report, "Decode > Rescue tape");  // the menu's way to it
    });
}
void TConverterApp::BasDecode() { RunStep(::BasDecode); }
void TConverterApp::BasicListing() {
    RunStep([](StepNames& names, StepReport& report) {
        return BasDecodeIn(names, report, DialectChoice::Auto);
    });
}
