// The frame that every step runs in: the progress display, and one failure line when the
// work cannot go on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/step_report.h"

// Thrown by a step's work to stop it with one failure line; outputs not yet committed
// are removed as they go out of scope, so every target stays as it was.
struct StepFailure {
    std::string Text;
};

// Shows the progress display with `caption`, runs `work`, and closes the display on every
// path. A StepFailure or a FileError becomes one failure line, logged after the display
// has closed; any other exception too, "CAPTION stopped: out of memory" or its what().
// True when the work ran to its end.
bool RunStepFrame(std::string_view caption, StepReport& report,
                  const std::function<void()>& work);

// As RunStepFrame, with `check` (opening and refusing the inputs) run before the display
// shows: when it passes, `accepted` logs the step's opening lines and `work` runs in the
// frame; when it fails, its failure is the step's only line, so that no line of what the
// step would write comes before it.
bool RunCheckedStep(std::string_view caption, StepReport& report,
                    const std::function<void()>& check, const std::function<void()>& accepted,
                    const std::function<void()>& work);
