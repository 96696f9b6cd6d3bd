#include "core/step_frame.h"

#include <exception>
#include <new>

#include "core/files.h"
#include "core/log_lines.h"

bool RunStepFrame(std::string_view caption, StepReport& report,
                  const std::function<void()>& work) {
    ProgressDisplay display(report, caption);
    std::string failure;
    // Anything else that escapes the work (memory running out, a library's own exception)
    // stops this step only: the program keeps running and keeps what the user has open. The
    // outputs went out of scope on the way here, so their temporaries are gone.
    const std::string stopped = std::string(caption) + " stopped";
    try {
        work();
    } catch (const FileError& error) {
        failure = error.what();
    } catch (const StepFailure& stepFailure) {
        failure = stepFailure.Text;
    } catch (const std::bad_alloc&) {
        failure = stopped + ": out of memory";
    } catch (const std::exception& error) {
        failure = stopped + ": " + error.what();
    } catch (...) {
        failure = stopped + " by an unexpected error";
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
