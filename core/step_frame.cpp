#include "core/step_frame.h"

#include <exception>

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

bool RunCheckedStep(std::string_view caption, StepReport& report,
                    const std::function<void()>& check, const std::function<void()>& accepted,
                    const std::function<void()>& work) {
    std::exception_ptr refused;
    try {
        check();
    } catch (const FileError&) {
        refused = std::current_exception();
    } catch (const StepFailure&) {
        refused = std::current_exception();
    }
    if (!refused && accepted) accepted();
    return RunStepFrame(caption, report, [&] {
        if (refused) std::rethrow_exception(refused);  // reported as the frame reports it
        work();
    });
}
