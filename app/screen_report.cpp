#include "app/screen_report.h"

#include "app/log_window.h"
#include "app/progress_dialog.h"
#include "tv/desktop.h"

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
    if (Bar) Bar->SetValue(percent);
}

void TScreenReport::End() {
    if (!Dialog) return;
    DeskTop.Destroy(Dialog);
    Dialog = nullptr;
    Bar = nullptr;
}
