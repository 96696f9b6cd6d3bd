#include <algorithm>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/folder_outputs.h"
#include "core/folder_paths.h"
#include "core/log_lines.h"
#include "core/names.h"
#include "core/step_frame.h"
#include "basic/program_lister.h"
#include "container/containers.h"
#include "container/native_files.h"
#include "container/unpack_names.h"

namespace {

// The directory part of the outputs' names: the tape's own, or the one given, with its
// separator.
std::string OutputDirectory(const std::string& tapePath, const std::string& directory) {
    if (directory.empty()) return SplitPath(tapePath).Directory;
    return FolderPrefix(directory);
}

// The image and its listing, in the dialect that the image is found to be in; the lines that
// say which, and the warnings, go into `notes`. The image runs to the program's zero end
// link: zero bytes after it are the tape's (the encoders send three, a container pads), so
// they are left out and pack puts them back. Any other bytes after the end link stay.
std::vector<uint64_t> WriteBasic(FolderOutputs& outputs, const TapeFile& file,
                                 const std::string& imageName, const std::string& listingName,
                                 std::vector<std::string>& notes) {
    // The listing reads the image as it will be, before it takes its name.
    const std::string imageTemporary = outputs.WriteFile(imageName, file.Data).TemporaryName();
    uint64_t imageSize = file.Data.size();
    uint64_t listingSize = 0;
    uint64_t programEnd = 0;
    {
        InputFile image(imageTemporary);
        OutputFile& output = outputs.Create(listingName);
        NullReport silent;  // the unpack shows its own progress, file by file
        ProgressMeter progress(silent, image.Size());
        ProgramListing listing = WriteProgramListing(
            image, DialectChoice::Auto, ListingStyle{}, progress,
            [&](std::string_view piece) {
                output.Write(piece.data(), piece.size());
                listingSize += piece.size();
            });
        output.Finish();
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
        outputs.WriteFile(imageName, std::span(file.Data).first(static_cast<size_t>(programEnd)));
        imageSize = programEnd;
    }
    return {imageSize, listingSize};
}

}  // namespace

std::vector<uint64_t> WriteNativeFiles(FolderOutputs& outputs, const TapeFile& file,
                                       const std::vector<std::string>& names,
                                       std::vector<std::string>& notes) {
    switch (file.Kind) {
        case TapeFileKind::Basic: return WriteBasic(outputs, file, names[0], names[1], notes);
        case TapeFileKind::Binary: {
            const std::vector<uint8_t> image = DiskBinaryOf(file);
            outputs.WriteFile(names[0], image);
            return {image.size()};
        }
        case TapeFileKind::Text:
        case TapeFileKind::Custom: break;
    }
    outputs.WriteFile(names[0], file.Data);
    return {file.Data.size()};
}

bool UnpackTape(const std::string& tapePath, const std::string& directory, bool replace,
                StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    const std::string shown = FileNameToText(tapePath);
    return RunStepFrame("Unpack tape", report, [&] {
        std::vector<std::string> warnings;
        LoadedTape tape = LoadTape(tapePath, warnings);
        if (tape.Format == TapeFormat::Native) {
            throw StepFailure{
                "Cannot unpack " + shown +
                ": it is no .cas or .tsx container (a .cas container starts with "
                "the block marker 1F A6 DE BA CC 13 7D 74, a .tsx file with ZXTape!)"};
        }
        const std::vector<TapeFile>& files = tape.Contents.Files;
        if (files.empty()) throw StepFailure{"Cannot unpack " + shown + ": it holds no files"};
        const std::string folder = OutputDirectory(tapePath, directory);
        const auto plan = PlanUnpackNames(tape.Contents, folder);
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
        if (!folder.empty()) MakeDirectories(folder);  // as rescue makes its folder
        FolderOutputs outputs(replace);
        for (const auto& names : plan) outputs.CheckTargets(names);
        // Every refusal is behind: now the step speaks of what it writes.
        log("Unpack tape " + shown);
        for (const std::string& warning : warnings) report.AddLine(WarningLine(warning));
        // The lines wait for the files to be in place: a failure writes none of them.
        std::vector<std::string> lines;
        ProgressMeter progress(report, files.size());
        outputs.WriteAll([&](FolderOutputs&) {
            for (size_t i = 0; i < files.size(); ++i) {
                std::vector<std::string> notes;
                WriteNativeFiles(outputs, files[i], plan[i], notes);
                std::string written;
                for (const std::string& name : plan[i]) {
                    written += (written.empty() ? "" : ", ") + FileNameToText(name);
                }
                lines.push_back(BulletLine(FileInMessage(files[i], i + 1) + ": " + written));
                lines.insert(lines.end(), notes.begin(), notes.end());
                progress.Update(i + 1);
            }
        });
        for (const std::string& line : lines) report.AddLine(line);
        log("Unpacked " + FilesText(files.size()) + " from " + shown);
    });
}
