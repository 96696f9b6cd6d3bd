#include "rescue/tape_summary.h"

#include "rescue/damage_text.h"
#include "text/cp866.h"

namespace {

// "Cannot open GAME.wav: No such file or directory" is "No such file or directory" in the
// row of GAME.wav; a reason about another file keeps its whole text.
std::string ReasonIn(const std::string& failure, const std::string& recording) {
    const std::string lead = " " + recording + ": ";
    const size_t at = failure.find(lead);
    if (!failure.starts_with("Cannot ") || at == std::string::npos) return failure;
    if (failure.find(' ', 7) != at) return failure;  // one verb between, no more
    return failure.substr(at + lead.size());
}

}  // namespace

TapeSummary SummaryOf(const std::string& recording, const RescueOutcome& outcome,
                      const std::string& failure) {
    TapeSummary summary;
    summary.Recording = FileNameToText(recording);
    summary.Read = outcome.Result != RescueResult::Failed || !outcome.Files.empty();
    summary.Files = outcome.Files.size();
    summary.DamagedFiles = DamageTotalsOf(outcome.Files).DamagedFiles;
    if (!failure.empty()) {
        summary.Status = "failed: " + ReasonIn(failure, summary.Recording);
        return summary;
    }
    switch (outcome.Result) {
        case RescueResult::Clean: summary.Status = "no damage"; break;
        case RescueResult::Damaged: summary.Status = "damaged"; break;
        case RescueResult::NothingFound: summary.Status = "nothing found"; break;
        case RescueResult::Failed: summary.Status = "failed"; break;
    }
    return summary;
}
