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
    return RunStepFrame("Pack tape", report, [&] {
        for (const std::string& source : sources) ThrowIfRefused(SameFileRefusal(source, tapePath));
        // Every source is read before the first line, so that no line comes before a
        // failure on the last of them.
        std::vector<LoadedTape> loaded;
        std::vector<std::vector<std::string>> warnings(sources.size());
        size_t fileCount = 0;
        ProgressMeter progress(report, sources.size());
        for (size_t i = 0; i < sources.size(); ++i) {
            loaded.push_back(LoadTape(sources[i], warnings[i]));
            fileCount += loaded.back().Contents.Files.size();
            progress.Update(i + 1);
        }
        if (fileCount == 0) {
            throw StepFailure{"Cannot pack " + shown + ": its sources hold no files"};
        }
        log("Pack tape " + shown);
        TapeContents tape;
        for (size_t i = 0; i < sources.size(); ++i) {
            for (const std::string& warning : warnings[i]) report.AddLine(WarningLine(warning));
            for (TapeFile& file : loaded[i].Contents.Files) {
                file.Blocks.clear();  // the new container lays them out anew
                log("Adding " + FileInMessage(file, tape.Files.size() + 1) + " from " +
                    FileNameToText(sources[i]));
                tape.Files.push_back(std::move(file));
            }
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
