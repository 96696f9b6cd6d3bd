#include <algorithm>
#include <set>

#include "text/case_fold.h"
#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/log_lines.h"
#include "core/names.h"
#include "core/step_frame.h"
#include "basic/program_lister.h"
#include "container/containers.h"
#include "container/native_files.h"

namespace {

// The directory part of the outputs' names: the tape's own, or the one given, with its '/'.
std::string OutputDirectory(const std::string& tapePath, const std::string& directory) {
    if (directory.empty()) return SplitPath(tapePath).Directory;
    return directory.back() == '/' ? directory : directory + "/";
}

// The native files of every file, its own first: the base name, or with "_2", "_3", ...
// when a file before it has taken one of them. Names are compared in any letter case, as
// many file systems do.
std::vector<std::vector<std::string>> PlanNames(const TapeContents& tape,
                                                const std::string& directory) {
    std::set<std::u32string> taken;
    std::vector<std::vector<std::string>> plan;
    for (const TapeFile& file : tape.Files) {
        const std::string base = NativeBaseName(file);
        for (int number = 1;; ++number) {
            std::string candidate = number == 1 ? base : base + "_" + std::to_string(number);
            std::vector<std::string> names;
            for (std::string_view extension : NativeExtensions(file.Kind)) {
                names.push_back(candidate + "." + std::string(extension));
            }
            if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
                    return taken.contains(FoldedChars(name));
                })) {
                for (std::string& name : names) {
                    taken.insert(FoldedChars(name));
                    name = directory + name;
                }
                plan.push_back(std::move(names));
                break;
            }
        }
    }
    return plan;
}

uint64_t WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    OutputFile output(path);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
    return bytes.size();
}

// The image and its listing, in the dialect that the image is found to be in; the lines that
// say which, and the warnings, go into `notes`. The image runs to the program's zero end
// link: zero bytes after it are the tape's (the encoders send three, a container pads), so
// they are left out and pack puts them back. Any other bytes after the end link stay.
std::vector<uint64_t> WriteBasic(const TapeFile& file, const std::string& imageName,
                                 const std::string& listingName, std::vector<std::string>& notes) {
    uint64_t imageSize = WriteBytes(imageName, file.Data);
    uint64_t listingSize = 0;
    uint64_t programEnd = 0;
    {
        InputFile image(imageName);
        OutputFile output(listingName);
        NullReport silent;  // the unpack shows its own progress, file by file
        ProgressMeter progress(silent, image.Size());
        ProgramListing listing = WriteProgramListing(
            image, DialectChoice::Auto, ListingStyle{}, progress,
            [&](std::string_view piece) {
                output.Write(piece.data(), piece.size());
                listingSize += piece.size();
            });
        output.Commit();
        for (std::string& line : BulletLines(DialectLine(listing, imageName))) {
            notes.push_back(std::move(line));
        }
        for (const std::string& warning : ListingWarnings(listing, imageName)) {
            notes.push_back(WarningLine(warning));
        }
        if (listing.End.Early) return {imageSize, listingSize};
        programEnd = image.Position();
    }
    auto rest = std::span(file.Data).subspan(static_cast<size_t>(programEnd));
    if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](uint8_t b) { return b == 0; })) {
        imageSize = WriteBytes(imageName, std::span(file.Data).first(static_cast<size_t>(programEnd)));
    }
    return {imageSize, listingSize};
}

}  // namespace

std::vector<uint64_t> WriteNativeFiles(const TapeFile& file, const std::vector<std::string>& names,
                                       std::vector<std::string>& notes) {
    switch (file.Kind) {
        case TapeFileKind::Basic: return WriteBasic(file, names[0], names[1], notes);
        case TapeFileKind::Binary: return {WriteBytes(names[0], DiskBinaryOf(file))};
        case TapeFileKind::Text:
        case TapeFileKind::Custom: break;
    }
    return {WriteBytes(names[0], file.Data)};
}

bool UnpackTape(const std::string& tapePath, const std::string& directory, bool replace,
                StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    const std::string shown = FileNameToText(tapePath);
    log("Unpack tape " + shown);
    return RunStepFrame("Unpack tape", report, [&] {
        std::vector<std::string> warnings;
        LoadedTape tape = LoadTape(tapePath, warnings);
        for (const std::string& warning : warnings) report.AddLine(WarningLine(warning));
        if (tape.Format == TapeFormat::Native) {
            throw StepFailure{
                "Cannot unpack " + shown +
                ": it is no .cas or .tsx container (a .cas container starts with "
                "the block marker 1F A6 DE BA CC 13 7D 74, a .tsx file with ZXTape!)"};
        }
        const std::vector<TapeFile>& files = tape.Contents.Files;
        if (files.empty()) throw StepFailure{"Cannot unpack " + shown + ": it holds no files"};
        const auto plan = PlanNames(tape.Contents, OutputDirectory(tapePath, directory));
        for (const auto& names : plan) {
            for (const std::string& name : names) ThrowIfRefused(SameFileRefusal(tapePath, name));
        }
        for (const auto& names : plan) {
            for (const std::string& name : names) {
                if (!replace && FileExists(name)) {
                    throw StepFailure{"Cannot unpack " + shown + ": " + FileNameToText(name) +
                                      " exists already; nothing was written (--force replaces "
                                      "existing files)"};
                }
            }
        }
        ProgressMeter progress(report, files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            std::vector<std::string> notes;
            WriteNativeFiles(files[i], plan[i], notes);
            std::string written;
            for (const std::string& name : plan[i]) {
                written += (written.empty() ? "" : ", ") + FileNameToText(name);
            }
            log(FileInMessage(files[i], i + 1) + ": " + written);
            for (const std::string& note : notes) report.AddLine(note);
            progress.Update(i + 1);
        }
        log("Unpacked " + FilesText(files.size()) + " from " + shown);
    });
}
