// The program's side of a step: lines into the log window, progress in the dialog.
#pragma once

#include "core/step_report.h"

class TLogWindow;
class TProgressDialog;
class TProgressBar;
class TDeskTop;

class TScreenReport : public StepReport {
public:
    TScreenReport(TDeskTop& deskTop, TLogWindow* logWindow) : DeskTop(deskTop), Log(logWindow) {}
    ~TScreenReport() override;

    void AddLine(std::string_view text) override;
    void Begin(std::string_view caption) override;
    void SetValue(int percent) override;
    void End() override;

private:
    TDeskTop& DeskTop;
    TLogWindow* Log;
    TProgressDialog* Dialog = nullptr;
    TProgressBar* Bar = nullptr;
};
