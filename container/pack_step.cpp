#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "container/cas_container.h"
#include "container/containers.h"
#include "container/tsx_container.h"

bool PackTape(const std::vector<std::string>& sources, const std::string& tapePath,
              TapeFormat format, int baud, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    const std::string shown = FileNameToText(tapePath);
    log("Pack tape " + shown);
    return RunStepFrame("Pack tape", report, [&] {
        for (const std::string& source : sources) ThrowIfRefused(SameFileRefusal(source, tapePath));
        TapeContents tape;
        ProgressMeter progress(report, sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            std::vector<std::string> warnings;
            LoadedTape loaded = LoadTape(sources[i], warnings);
            for (const std::string& warning : warnings) report.AddLine(WarningLine(warning));
            for (TapeFile& file : loaded.Contents.Files) {
                file.Blocks.clear();  // the new container lays them out anew
                log("Adding " + FileInMessage(file, tape.Files.size() + 1) + " from " +
                    FileNameToText(sources[i]));
                tape.Files.push_back(std::move(file));
            }
            progress.Update(i + 1);
        }
        if (tape.Files.empty()) {
            throw StepFailure{"Cannot pack " + shown + ": its sources hold no files"};
        }
        std::vector<uint8_t> bytes =
            format == TapeFormat::Tsx ? WriteTsx(tape, baud) : WriteCas(tape);
        OutputFile output(tapePath);
        output.Write(bytes.data(), bytes.size());
        output.Commit();
        log("Tape " + shown + " written: " + FilesText(tape.Files.size()) +
            (format == TapeFormat::Tsx ? " at " + std::to_string(baud) + " baud" : ""));
    });
}
