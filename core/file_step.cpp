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
    auto refuse = [&](const InputFile& input) {
        ThrowIfRefused(EmptyInputRefusal(input));
        if (step.Refuse) ThrowIfRefused(step.Refuse(input));
    };
    // The input is opened and checked once before the opening lines and closed again, so
    // that it is open only while the progress display shows; the work checks it anew.
    return RunCheckedStep(
        step.Caption, report,
        [&] {
            ThrowIfRefused(SameFileRefusal(step.InputName, step.OutputName));
            refuse(InputFile(step.InputName));
        },
        step.Accepted,
        [&] {
            InputFile input(step.InputName);
            refuse(input);
            OutputFile output(step.OutputName);
            step.Work(input, output);
            output.Commit();
        });
}
