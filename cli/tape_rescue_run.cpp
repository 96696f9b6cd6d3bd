#include "cli/tape_rescue_run.h"

#include "cli/command_line.h"
#include "report/canvas.h"
#include "report/tape_report.h"
#include "rescue/rescue_json.h"

TapeRescueRun RunTapeRescue(const RescueRequest& request, const TapeRescueOptions& options,
                            StepReport& report, bool jsonLine) {
    TapeRescueRun run;
    run.Outcome = RescueTape(request, report);
    const RescueOutcome& outcome = run.Outcome;
    const bool accounted = outcome.Result != RescueResult::Failed;
    if (options.Json && accounted) {
        run.Json = jsonLine ? RescueJsonLine(request, outcome) : RescueJson(request, outcome);
    }
    // The pictures show also a tape on which nothing was found: its level tells why.
    std::unique_lock<std::mutex> drawing;
    if (options.Drawing && accounted && (options.Page || options.Pictures)) {
        drawing = std::unique_lock<std::mutex>(*options.Drawing);
        ForgetEarlierPictures();
    }
    bool written = true;
    if (accounted && options.Page) {
        written = run.PageWritten = WriteTapeReport(*options.Page, request, outcome, report);
    }
    if (accounted && options.Pictures) {
        written = WriteTapePictures(*options.Pictures, request, outcome, report) && written;
    }
    run.Status = kExitFailed;
    if (!written) return run;
    if (outcome.Result == RescueResult::Clean) run.Status = kExitSuccess;
    if (outcome.Result == RescueResult::Damaged) run.Status = kExitDamaged;
    return run;
}
