#include "rescue/rescue_step.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/folder_outputs.h"
#include "core/folder_paths.h"
#include "core/joined_text.h"
#include "core/log_lines.h"
#include "core/names.h"
#include "core/number_text.h"
#include "core/step_frame.h"
#include "container/cas_container.h"
#include "container/containers.h"
#include "container/native_files.h"
#include "container/tsx_container.h"
#include "rescue/damage_text.h"
#include "rescue/frame_runs.h"

namespace {

// The times of a file, to a hundredth of a second; of a frame, to a thousandth.
std::string FileTime(double seconds) { return FixedText(seconds, 2) + " s"; }
std::string FrameTime(double seconds) { return FixedText(seconds, 3); }

// A file's header is named with a rate of its own when its rate and the data's differ by more
// than one part in this many of the data's (2 %): more than the two leaders of a file written
// at one rate measure apart (the tape's speed drifts and wavers by less between them), and
// far less than the step between the standard rates, 1200 and 2400 baud.
constexpr int kHeaderBaudToleranceParts = 50;

int RoundedBaud(double baud) { return static_cast<int>(std::lround(baud)); }

// "Passed over 3 echoes of blocks, 30 dB below them: print-through".
std::string EchoesText(const PrintThrough& echoes) {
    const bool one = echoes.Echoes == 1;
    return "Passed over " + std::to_string(echoes.Echoes) +
           (one ? " echo of a block, " : " echoes of blocks, ") +
           std::to_string(std::lround(echoes.Decibels)) +
           (one ? " dB below it" : " dB below them") + ": print-through";
}

class Rescue {
public:
    Rescue(const RescueRequest& request, RescueOutcome& outcome, StepReport& report)
        : Request(request), Outcome(outcome), Report(report) {}

    void Run(const std::vector<Take>& takes) {
        for (const Take& take : takes) {
            Outcome.Takes.push_back(TakeText(take));
            Outcome.Levels.push_back(take.Levels);
        }
        for (size_t t = 0; t < takes.size(); ++t) {
            const size_t count = takes[t].Blocks.size();
            Log(Outcome.Takes[t] + ": " + std::to_string(count) +
                (count == 1 ? " block found" : " blocks found"));
        }
        PrintThrough echoes;
        Outcome.Files = RescueFiles(takes, &echoes);
        if (echoes.Echoes > 0) Log(EchoesText(echoes));
        if (Outcome.Files.empty()) {
            Outcome.Result = RescueResult::NothingFound;
            throw StepFailure{"No file was found on the tape in " +
                              RecordingsText(Request.Recordings)};
        }
        for (size_t i = 0; i < Outcome.Files.size(); ++i) Describe(Outcome.Files[i], i + 1);
        Write();
        Conclude();
    }

private:
    void Log(const std::string& text) { Report.AddLine(BulletLine(text)); }
    void Warn(const std::string& text) { Report.AddLine(WarningLine(text)); }
    // A line about the file File, which the outcome keeps beside it.
    void Say(const std::string& line) {
        Report.AddLine(line);
        Outcome.FileLines.emplace_back(line, File);
    }
    void LogFile(const std::string& text) { Say(BulletLine(text)); }
    void WarnFile(const std::string& text) { Say(WarningLine(text)); }

    // "BASIC file 1 "GAME  ": no damage; 817 bytes at 1200 baud, 1.52 s to 9.81 s": what
    // it has first, so that a cut at the log's edge takes only its place in the recording;
    // then a warning for each run of damaged frames and each gap in its layout.
    void Describe(const RescuedFile& file, size_t number) {
        File = number - 1;
        const TapeFile& tapeFile = file.File;
        const std::string name = FileInMessage(tapeFile, number);
        std::string details;
        // A BASIC block's count is the tape's, the zero bytes after the program included,
        // which its image leaves out; the line that writes it says what it holds.
        if (!file.NoData) {
            details = BytesText(tapeFile.Data.size()) +
                      (tapeFile.Kind == TapeFileKind::Basic ? " on tape " : " ");
        }
        const int headerBaud = RoundedBaud(file.HeaderBaud), baud = RoundedBaud(file.Baud);
        details += "at " + std::to_string(baud) + " baud";
        if (file.HeaderBaud > 0 && std::abs(headerBaud - baud) * kHeaderBaudToleranceParts > baud) {
            details += ", its header at " + std::to_string(headerBaud) + " baud";
        }
        if (tapeFile.Kind == TapeFileKind::Binary && !file.NoData) {
            details += ", " + AddressText(tapeFile.Start) + " to " + AddressText(tapeFile.End) +
                       ", exec " + AddressText(tapeFile.Exec);
        }
        details += ", " + FileTime(file.Start) + " to " + FileTime(file.End);
        if (Outcome.Takes.size() > 1) details += " in " + Outcome.Takes[file.Take];
        const size_t damaged = file.Damage.size();
        if (file.NoData) {
            WarnFile(name + ": a header block without its data block, nothing is written for it; " +
                 details);
        } else if (file.NoHeader) {
            std::string what =
                name + ": a data block without its header, its kind and name not known";
            if (damaged > 0) {
                what += ", " + std::to_string(damaged) +
                        (damaged == 1 ? " damaged frame" : " damaged frames");
            }
            WarnFile(what + "; " + details);
        } else if (damaged == 0) {
            LogFile(name + ": no damage; " + details);
        } else {
            WarnFile(name + ": " + std::to_string(damaged) +
                 (damaged == 1 ? " damaged frame; " : " damaged frames; ") + details);
        }
        for (const DamageSpot& spot : DamageSpotsOf(file)) {
            WarnFile(DamageSpotText(Outcome, number, spot));
        }
        for (const std::string& note : file.Notes) WarnFile(name + ": " + note);
        // The mended frames, by the take they came from.
        std::vector<size_t> sources;
        for (const MendedFrame& frame : file.Mended) {
            if (std::find(sources.begin(), sources.end(), frame.From) == sources.end()) {
                sources.push_back(frame.From);
            }
        }
        for (size_t source : sources) {
            std::vector<MendedFrame> frames;
            std::copy_if(file.Mended.begin(), file.Mended.end(), std::back_inserter(frames),
                         [&](const MendedFrame& frame) { return frame.From == source; });
            std::vector<std::string> places;
            for (FrameRun run : FrameRunsOf(file, frames, [](auto&, auto&) { return true; })) {
                places.push_back(FramesPlaceText(file, frames[run.First].Offset,
                                                 frames[run.Last].Offset));
            }
            LogFile(name + ": " + FramesText(frames.size()) + " mended from " +
                Outcome.Takes[source] + ": " + Joined(places, ", "));
        }
    }

    void Write() {
        const std::string shown = RecordingsText(Request.Recordings);
        Outcome.Directory = Request.Directory.empty()
                                ? DefaultRescueDirectory(Request.Recordings.front())
                                : FolderPrefix(Request.Directory);
        const std::string& directory = Outcome.Directory;
        TapeContents tape;
        std::vector<std::string> all;
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            const RescuedFile& file = Outcome.Files[i];
            std::vector<std::string>& paths = Outcome.Paths.emplace_back();
            if (file.NoData) continue;
            for (const std::string& name : RescuedFileNames(file, i + 1)) {
                paths.push_back(directory + name);
            }
            all.insert(all.end(), paths.begin(), paths.end());
            tape.Files.push_back(file.File);
        }
        if (tape.Files.empty()) {
            throw StepFailure{"Cannot rescue " + shown +
                              ": no file on it has a data block; nothing was written"};
        }
        const std::string casName = directory + std::string(kTapeCasName);
        const std::string tsxName = directory + std::string(kTapeTsxName);
        all.push_back(casName);
        all.push_back(tsxName);
        for (const std::string& recording : Request.Recordings) {
            for (const std::string& name : all) ThrowIfRefused(SameFileRefusal(recording, name));
        }
        for (const std::string& name : all) {
            if (!Request.Replace && FileExists(name)) {
                throw StepFailure{"Cannot rescue " + shown + ": " + FileNameToText(name) +
                                  " exists already; nothing was written (--force replaces "
                                  "existing files)"};
            }
        }
        FolderOutputs outputs(Request.Replace);
        MakeDirectories(directory);
        // Every target before the first file is written: a read-only tape.tsx stops the
        // rescue before anything is.
        outputs.CheckTargets(all);
        Log("Writing the files into " + FileNameToText(directory));
        // The lines about the files wait until all of them are in place.
        std::vector<std::pair<size_t, std::string>> lines;
        outputs.WriteAll([&](FolderOutputs&) {
            for (size_t i = 0; i < Outcome.Files.size(); ++i) {
                const std::vector<std::string>& paths = Outcome.Paths[i];
                if (!paths.empty()) WriteNative(outputs, Outcome.Files[i].File, paths, i, lines);
            }
            outputs.WriteFile(casName, WriteCas(tape));
            outputs.WriteFile(tsxName, WriteTimedTsx(tape, cassette::kStandardBaud));
        });
        for (const auto& [file, line] : lines) {
            File = file;
            Say(line);
        }
        Log("Wrote " + std::string(kTapeCasName) + " and " + std::string(kTapeTsxName) +
            " with " + FilesText(tape.Files.size()));
    }

    static std::string BaseName(const std::string& path) {
        PathParts parts = SplitPath(path);
        return FileNameToText(parts.BaseName + parts.Extension);
    }

    // As unpack writes them; a BASIC listing in the dialect found, which the lines after
    // name.
    static void WriteNative(FolderOutputs& outputs, const TapeFile& file,
                            const std::vector<std::string>& paths, size_t index,
                            std::vector<std::pair<size_t, std::string>>& lines) {
        std::vector<std::string> notes;
        const std::vector<uint64_t> sizes = WriteNativeFiles(outputs, file, paths, notes);
        std::vector<std::string> names;
        for (size_t i = 0; i < paths.size(); ++i) {
            names.push_back(BaseName(paths[i]) + " (" + BytesText(sizes[i]) + ")");
        }
        lines.emplace_back(index, BulletLine("Wrote " + Joined(names, " and ")));
        for (std::string& note : notes) lines.emplace_back(index, std::move(note));
    }

    void Conclude() {
        const DamageTotals totals = DamageTotalsOf(Outcome.Files);
        const std::string text = "Rescued " + FilesText(Outcome.Files.size()) + " from " +
                                 RecordingsText(Request.Recordings) + ", " +
                                 DamagedFilesText(totals) + MendedFramesText(totals);
        if (totals.DamagedFiles == 0) {
            Log(text);
            Outcome.Result = RescueResult::Clean;
        } else {
            Warn(text);
            Outcome.Result = RescueResult::Damaged;
        }
    }

    const RescueRequest& Request;
    RescueOutcome& Outcome;
    StepReport& Report;
    size_t File = 0;  // the file that the lines are about
};

// `check` fails on a recording that cannot be read before the step's first line.
RescueOutcome RunRescue(const RescueRequest& request, StepReport& report,
                        const std::function<void()>& check,
                        const std::function<std::vector<Take>()>& read) {
    RescueOutcome outcome;
    RunStepFrame("Rescue tape", report, [&] {
        check();
        report.AddLine(BulletLine("Rescue tape " + RecordingsText(request.Recordings)));
        Rescue(request, outcome, report).Run(read());
    });
    return outcome;
}

// Each recording opens as a file: a missing one is the run's only line.
void OpenEach(const std::vector<std::string>& recordings) {
    for (const std::string& name : recordings) InputFile{name};
}

}  // namespace

std::string DamageSpotText(const RescueOutcome& outcome, size_t index, const DamageSpot& spot) {
    const RescuedFile& file = outcome.Files[index - 1];
    const FrameDamageAt& first = file.Damage[spot.First];
    const FrameDamageAt& last = file.Damage[spot.Last];
    // The bytes a cut took all stand at its time.
    const std::string when = FrameTime(first.Time) == FrameTime(last.Time)
                                 ? FrameTime(first.Time)
                                 : FrameTime(first.Time) + " to " + FrameTime(last.Time);
    const bool otherTake = first.Take != file.Take && first.Take < outcome.Takes.size();
    return FileInMessage(file.File, index) + ", " +
           FramesPlaceText(file, first.Offset, last.Offset) + " at " + when + " s" +
           (otherTake ? " in " + outcome.Takes[first.Take] : std::string()) + ": " +
           DamageKindText(first.Kind);
}

std::string RecordingsText(const std::vector<std::string>& recordings) {
    std::vector<std::string> names;
    for (const std::string& name : recordings) names.push_back(FileNameToText(name));
    return Joined(names, ", ");
}

std::string DefaultRescueDirectory(const std::string& recording) {
    return FolderPrefix(recording + ".files");
}

std::string RescuedFileStem(const RescuedFile& file, size_t number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%02zu-", number);
    return digits + NativeBaseName(file.File);
}

std::vector<std::string> RescuedFileNames(const RescuedFile& file, size_t number) {
    const std::string base = RescuedFileStem(file, number);
    std::vector<std::string> names;
    for (std::string_view extension : NativeExtensions(file.File.Kind)) {
        names.push_back(base + "." + std::string(extension));
    }
    return names;
}

RescueOutcome RescueTape(const RescueRequest& request, StepReport& report) {
    return RunRescue(request, report, [&] { OpenEach(request.Recordings); },
                     [&] { return ReadTakes(request.Recordings, report); });
}

RescueOutcome RescueTakes(const RescueRequest& request, const std::vector<Take>& takes,
                          StepReport& report) {
    return RunRescue(request, report, [] {}, [&] { return takes; });
}
