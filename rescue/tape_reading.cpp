#include "rescue/tape_reading.h"

#include "core/log_lines.h"
#include "core/step_frame.h"
#include "rescue/damage_text.h"

RescueOutcome ReadTape(const std::vector<std::string>& recordings, StepReport& report) {
    const std::string shown = RecordingsText(recordings);
    report.AddLine(BulletLine("Tape view " + shown));
    RescueOutcome outcome;
    RunStepFrame("Tape view", report, [&] {
        const std::vector<Take> takes = ReadTakes(recordings, report);
        for (const Take& take : takes) {
            outcome.Takes.push_back(TakeText(take));
            outcome.Levels.push_back(take.Levels);
        }
        outcome.Files = RescueFiles(takes);
    });
    if (outcome.Takes.empty()) return outcome;  // the failure is logged
    if (outcome.Files.empty()) {
        outcome.Result = RescueResult::NothingFound;
        report.AddLine(WarningLine("No file was found on the tape in " + shown));
        return outcome;
    }
    const DamageTotals totals = DamageTotalsOf(outcome.Files);
    const std::string text = "Found " + FilesText(outcome.Files.size()) + " on " + shown + ", " +
                             DamagedFilesText(totals);
    if (totals.DamagedFiles == 0) {
        outcome.Result = RescueResult::Clean;
        report.AddLine(BulletLine(text));
    } else {
        outcome.Result = RescueResult::Damaged;
        report.AddLine(WarningLine(text));
    }
    return outcome;
}
