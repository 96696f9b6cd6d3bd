#include "rescue/tape_reading.h"

#include "text/cp866.h"
#include "core/log_lines.h"
#include "core/step_frame.h"

namespace {

std::string RecordingsText(const std::vector<std::string>& recordings) {
    std::string text;
    for (const std::string& name : recordings) {
        text += (text.empty() ? "" : ", ") + FileNameToText(name);
    }
    return text;
}

}  // namespace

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
    size_t damagedFiles = 0, damagedFrames = 0;
    for (const RescuedFile& file : outcome.Files) {
        damagedFiles += file.Damaged();
        damagedFrames += file.Damage.size();
    }
    std::string text = "Found " + FilesText(outcome.Files.size()) + " on " + shown;
    if (damagedFiles == 0) {
        outcome.Result = RescueResult::Clean;
        report.AddLine(BulletLine(text + ", none damaged"));
    } else {
        outcome.Result = RescueResult::Damaged;
        report.AddLine(WarningLine(text + ", " + std::to_string(damagedFiles) +
                                   " of them damaged (" + std::to_string(damagedFrames) +
                                   (damagedFrames == 1 ? " frame)" : " frames)")));
    }
    return outcome;
}
