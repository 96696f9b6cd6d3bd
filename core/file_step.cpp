#include "core/file_step.h"

#include "core/step_frame.h"
#include "text/cp866.h"

std::string SameFileRefusal(const std::string& inputName, const std::string& outputName) {
    if (!IsSameFile(inputName, outputName)) return {};
    return "Cannot convert " + FileNameToText(inputName) + ": its output " +
           FileNameToText(outputName) + " is the same file";
}

std::string EmptyInputRefusal(const InputFile& input) {
    if (input.Size() != 0) return {};
    return "Cannot convert " + FileNameToText(input.Name()) + ": the file is empty";
}

void ThrowIfRefused(const std::string& refusal) {
    if (!refusal.empty()) throw StepFailure{refusal};
}

bool RunFileStep(const FileStep& step, StepReport& report) {
    return RunStepFrame(step.Caption, report, [&] {
        ThrowIfRefused(SameFileRefusal(step.InputName, step.OutputName));
        InputFile input(step.InputName);
        ThrowIfRefused(EmptyInputRefusal(input));
        if (step.Refuse) ThrowIfRefused(step.Refuse(input));
        if (step.Accepted) step.Accepted();
        OutputFile output(step.OutputName);
        step.Work(input, output);
        output.Commit();
    });
}
