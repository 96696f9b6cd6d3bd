#include "core/step_frame.h"

#include "core/files.h"
#include "core/log_lines.h"

bool RunStepFrame(std::string_view caption, StepReport& report,
                  const std::function<void()>& work) {
    ProgressDisplay display(report, caption);
    std::string failure;
    try {
        work();
    } catch (const FileError& error) {
        failure = error.what();
    } catch (const StepFailure& stepFailure) {
        failure = stepFailure.Text;
    }
    display.Close();
    if (failure.empty()) return true;
    report.AddLine(FailureLine(failure));
    return false;
}
