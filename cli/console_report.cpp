#include "cli/console_report.h"


#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/standard_output.h"
#include "core/log_lines.h"
#include "core/markup.h"
#include "text/utf8.h"

namespace {
constexpr int kBarCells = 36;
}  // namespace

void ConsoleReport::AddLine(std::string_view text) {
    bool failure = IsFailureLine(text);
    if (!failure && Quiet) return;
    ClearBar();
    if (failure) {
        // A message of the program's own, as a shell shows them: its name, then the reason.
        Failed = true;
        text.remove_prefix(kFailurePrefix.size());
        PrintMessage(StripMarkup(text));
    } else {
        // Whole: the log window cuts a line to its width, a shell does not.
        WriteStdout(StripMarkup(text) + "\n");
    }
    if (!Caption.empty()) DrawBar();
}

void ConsoleReport::Begin(std::string_view caption) {
    Caption = caption;
    Percent = 0;
    DrawBar();
}

void ConsoleReport::SetValue(int percent) {
    if (percent == Percent) return;
    Percent = percent;
    DrawBar();
}

void ConsoleReport::End() {
    ClearBar();
    Caption.clear();
}

void ConsoleReport::DrawBar() {
    if (!ShowProgress) return;
    int filled = Percent >= 100 ? kBarCells : Percent * kBarCells / 100;
    std::string bar = "\r";
    bar += Caption;
    bar += ' ';
    for (int i = 0; i < kBarCells; ++i) bar += i < filled ? "\u2588" : "\u2592";
    bar += ' ';
    bar += std::to_string(Percent);
    bar += '%';
    WriteStderr(bar);
    BarColumns = CharCount(bar) - 1;
    BarShown = true;
}

void ConsoleReport::ClearBar() {
    if (!BarShown) return;
    WriteStderr(BarEraser(BarColumns));
    BarShown = false;
}
