// The frame of a step that reads one file and writes another: progress display,
// refusals, files that replace their targets only when complete, and the failure line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/report.h"

// Why a step must not touch its files, or an empty text when it may.
std::string SameFileRefusal(const std::string& inputName, const std::string& outputName);
std::string EmptyInputRefusal(const InputFile& input);

struct FileStep {
    std::string_view Caption;
    const std::string& InputName;
    const std::string& OutputName;
    // A further reason to refuse the opened input before the output is created.
    std::function<std::string(const InputFile&)> Refuse;
    // Streams the input to the output; progress through the report.
    std::function<void(InputFile&, OutputFile&)> Work;
};

// Shows the progress display, refuses a step whose output is its own input or whose
// input is empty, runs the work and commits the output. On any failure it closes the
// display, logs one failure line and returns false; the target stays as it was.
bool RunFileStep(const FileStep& step, StepReport& report);
