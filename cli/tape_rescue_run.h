// One tape rescued as `rescue` does it: the files, then the page and the pictures asked for,
// all through one report, and the exit status of the run. `rescue` runs it once; `rescue
// --each` once per recording, on threads of its own.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/step_report.h"
#include "rescue/rescue_step.h"

inline constexpr int kExitDamaged = 3;  // files were found, and some of them are damaged

struct TapeRescueOptions {
    bool Json = false;
    bool Replace = false;                 // --force
    std::optional<std::string> Page;      // --report FILE
    std::optional<std::string> Pictures;  // --plot DIR
    // Held while the page and the pictures are drawn, when tapes are rescued side by side:
    // Cairo's caches of fonts are the process's, and a glyph drawn between another tape's
    // pictures comes out other in its pixels than in the tape's run alone.
    std::mutex* Drawing = nullptr;
};

struct TapeRescueRun {
    int Status = 1;           // as `rescue` exits: 0, kExitDamaged or 1
    RescueOutcome Outcome;
    std::string Json;         // the account for --json, empty when the rescue failed
    bool PageWritten = false;
};

// The rescue of `request`, its account (with `jsonLine` on one line) and the page and the
// pictures of the options, each logged or failed through `report`.
TapeRescueRun RunTapeRescue(const RescueRequest& request, const TapeRescueOptions& options,
                            StepReport& report, bool jsonLine = false);
