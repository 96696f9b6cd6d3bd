#include "core/file_step.h"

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

bool RunFileStep(const FileStep& step, StepReport& report) {
    ProgressDisplay display(report, step.Caption);
    std::string failure = SameFileRefusal(step.InputName, step.OutputName);
    if (failure.empty()) {
        try {
            InputFile input(step.InputName);
            failure = EmptyInputRefusal(input);
            if (failure.empty() && step.Refuse) failure = step.Refuse(input);
            if (failure.empty()) {
                OutputFile output(step.OutputName);
                step.Work(input, output);
                output.Commit();
            }
        } catch (const FileError& error) {
            failure = error.what();
        }
    }
    display.Close();
    if (failure.empty()) return true;
    report.AddLine(FailureLine(failure));
    return false;
}
