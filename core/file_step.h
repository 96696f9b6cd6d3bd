// A step that reads one file and writes another, in the step frame: refusals, and an
// output that replaces its target only when complete.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/step_report.h"

// Why a step must not touch its files, or an empty text when it may.
std::string SameFileRefusal(const std::string& inputName, const std::string& outputName);
std::string EmptyInputRefusal(const InputFile& input);
// Stops the step with the refusal as its failure line, unless it is empty.
void ThrowIfRefused(const std::string& refusal);

struct FileStep {
    std::string_view Caption;
    const std::string& InputName;
    const std::string& OutputName;
    // A further reason to refuse the opened input before the output is created.
    std::function<std::string(const InputFile&)> Refuse;
    // Streams the input to the output; progress through the report.
    std::function<void(InputFile&, OutputFile&)> Work;
    // Once the input is open and refused for nothing, before the output is created: where
    // a step logs what it will write, so that no such line comes before a failure.
    std::function<void()> Accepted = {};
};

// In the step frame: refuses a step whose output is its own input or whose input is
// empty, runs the work and commits the output. False after the failure line; the target
// then stays as it was.
bool RunFileStep(const FileStep& step, StepReport& report);
