// The index of a box of tapes rescued each on its own: one page that links each tape's
// report, with the summary's columns beside it.
#pragma once

#include <string>
#include <vector>

#include "core/step_report.h"
#include "rescue/tape_summary.h"

struct IndexRow {
    TapeSummary Tape;
    std::string Page;  // the tape's page, relative to the index; empty when none was written
};

std::string BoxIndexPage(const std::vector<IndexRow>& rows);

// Writes the index to `path` and logs it; false after its failure line.
bool WriteBoxIndex(const std::string& path, const std::vector<IndexRow>& rows,
                   StepReport& report);
