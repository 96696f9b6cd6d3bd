// A tape of a box in one row: what `rescue --each` sums up for each recording, in its table
// and on its index page.
#pragma once

#include <string>

#include "rescue/rescue_step.h"

struct TapeSummary {
    std::string Recording;   // as the lines name it
    bool Read = false;       // the recording was read: the counts stand
    size_t Files = 0;
    size_t DamagedFiles = 0;
    std::string Status;      // "no damage", "damaged", "nothing found", "failed: REASON"
};

// The row of `recording`'s rescue. `failure` is the first failure line's text past the
// rescue's own "no file was found" (empty when nothing else failed); its reason stands in
// the status without the "Cannot open RECORDING: " that the table's row says already.
TapeSummary SummaryOf(const std::string& recording, const RescueOutcome& outcome,
                      const std::string& failure);
