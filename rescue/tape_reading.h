// A tape read only to be looked at: every take of its recordings, the files found on them and
// what the decoder measured of the signal, with nothing written anywhere.
#pragma once

#include <string>
#include <vector>

#include "core/step_report.h"
#include "rescue/rescue_step.h"

// Reads the recordings in one pass (ReadTakes) and puts the files together (RescueFiles), in
// the step frame with the progress display: an opening line, the lines of the reading, and a
// closing line of what was found, a warning when it is nothing. The outcome has the takes,
// their levels and the files; its Directory and Paths stay empty. A recording that cannot be
// read ends it with the step's failure line, as Failed and without takes.
RescueOutcome ReadTape(const std::vector<std::string>& recordings, StepReport& report);
