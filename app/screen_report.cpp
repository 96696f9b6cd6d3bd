#include "app/screen_report.h"

#include "app/log_window.h"
#include "app/progress_dialog.h"
#include "tv/desktop.h"
#include "tv/program.h"

TScreenReport::~TScreenReport() { End(); }

void TScreenReport::AddLine(std::string_view text) {
    if (Log) Log->AddLine(text);  // drawn at once, also in the middle of a step
}

void TScreenReport::Begin(std::string_view caption) {
    End();
    Dialog = new TProgressDialog(Bar, "");
    DeskTop.Insert(Dialog);
    Dialog->SetCaption(caption);
}

void TScreenReport::SetValue(int percent) {
    // No event is read while a step runs, but a new size of the screen is taken here,
    // on each change of the percentage: the desktop and the dialog are laid out again.
    if (TProgram::Application) TProgram::Application->TakeResize();
    if (Bar) Bar->SetValue(percent);
}

void TScreenReport::End() {
    if (!Dialog) return;
    DeskTop.Destroy(Dialog);
    Dialog = nullptr;
    Bar = nullptr;
}
