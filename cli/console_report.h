// The command line's side of a step: log lines on stdout, failures on stderr, and a
// progress bar on stderr when that is a terminal.
#pragma once

#include <string>

#include "core/step_report.h"

class ConsoleReport : public StepReport {
public:
    ConsoleReport(bool quiet, bool showProgress) : Quiet(quiet), ShowProgress(showProgress) {}

    void AddLine(std::string_view text) override;
    void Begin(std::string_view caption) override;
    void SetValue(int percent) override;
    void End() override;

    bool SawFailure() const { return Failed; }

private:
    void DrawBar();
    void ClearBar();

    bool Quiet;
    bool ShowProgress;
    bool Failed = false;
    bool BarShown = false;
    size_t BarColumns = 0;  // the characters of the bar shown, to blank them where need be
    std::string Caption;
    int Percent = 0;
};
