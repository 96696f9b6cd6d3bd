// tapirex-cli list: the listing of a program image, straight to stdout.
#include <optional>
#include <string>

#include "core/file_step.h"
#include "text/cp866.h"
#include "basic/program_lister.h"
#include "container/tape_loader.h"
#include "cli/command_line.h"
#include "cli/dialect_option.h"
#include "cli/scratch_image.h"
#include "cli/standard_output.h"
#include "core/step_frame.h"

namespace {

struct ListRequest {
    DialectChoice Dialect = DialectChoice::Auto;
    ListingStyle Style;
    bool Quiet = false;
};

// Lists one image to stdout, its lines on stderr naming it as `shownName`. False when it is
// empty or does not look like a program.
bool ListImage(InputFile& image, const std::string& shownName, const ListRequest& request) {
    if (image.Size() == 0) {
        PrintMessage(shownName == image.Name() ? EmptyInputRefusal(image)
                                               : "Cannot list " + shownName + ": it holds no bytes");
        return false;
    }
    NullReport silent;  // no log and no progress: it is fast, and stdout carries the text
    StdoutBlocks out;   // the listing goes out in large blocks
    ProgressMeter progress(silent, image.Size());
    // A text or a COM file read as a program gives pages of noise: the listing stops
    // where the lines stop looking like a program.
    ProgramListing listing = WriteProgramListing(
        image, request.Dialect, request.Style, progress,
        [&](std::string_view piece) { out.Put(piece); }, LineOrder::Increasing);
    out.Flush();
    if (!request.Quiet) PrintMessage(DialectLine(listing, shownName));
    if (std::string warning = NotAProgramWarning(listing.End, shownName); !warning.empty()) {
        PrintMessage(warning);
        return false;
    }
    for (const std::string& warning : ListingWarnings(listing, shownName)) PrintMessage(warning);
    return true;
}

// The BASIC files of a .cas or .tsx container, each as unpack lists its image; with more
// than one, each behind a line that names it.
bool ListContainer(const std::string& path, const ListRequest& request) {
    std::vector<std::string> warnings;
    LoadedTape tape;
    try {
        tape = LoadTape(path, warnings);
    } catch (const StepFailure& failure) {
        PrintMessage(failure.Text);
        return false;
    }
    for (const std::string& warning : warnings) PrintMessage(warning);
    const std::vector<TapeFile>& files = tape.Contents.Files;
    std::vector<size_t> basic;
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i].Kind == TapeFileKind::Basic) basic.push_back(i);
    }
    if (basic.empty()) {
        PrintMessage("Cannot list " + FileNameToText(path) + ": the " +
                     std::string(FormatText(tape.Format)) + " holds no BASIC program among its " +
                     FilesText(files.size()));
        return false;
    }
    bool listed = true;
    for (size_t n = 0; n < basic.size(); ++n) {
        const std::string named = FileInMessage(files[basic[n]], basic[n] + 1);
        if (basic.size() > 1) {
            WriteStdout((n > 0 ? std::string(request.Style.LineEnd) : "") + named + ":" +
                        std::string(request.Style.LineEnd));
        }
        ScratchImage scratch(files[basic[n]].Data);
        InputFile image(scratch.Name());
        listed = ListImage(image, named + " of " + FileNameToText(path), request) && listed;
    }
    return listed;
}

int RunList(const CommandArgs& args) {
    std::optional<DialectChoice> asked;
    if (!ReadDialectOption(args, asked)) return kExitUsage;
    ListRequest request;
    request.Dialect = asked.value_or(DialectChoice::Auto);
    // As the BAS file holds it, or readable in a terminal: through the dialect's character
    // set, with the terminal's line end and no end mark.
    if (args.Flag("--utf8")) request.Style = ListingStyle{true, "\n", false};
    request.Quiet = args.Quiet;
    const std::string& path = args.Files.front();
    try {
        // A container is told by its content, as info and encode tell it.
        if (FormatOfFile(path) != TapeFormat::Native) {
            return ListContainer(path, request) ? kExitSuccess : kExitFailed;
        }
        InputFile image(path);
        return ListImage(image, image.Name(), request) ? kExitSuccess : kExitFailed;
    } catch (const FileError& error) {
        PrintMessage(error.what());
        return kExitFailed;
    }
}

constexpr std::string_view kValueOptions[] = {kDialectOption};
constexpr std::string_view kFlags[] = {"--utf8"};

}  // namespace

const Command kListCommand{
    "list", "list IMAGE [--dialect korvet|msx|auto] [--utf8]",
    "print the listing of a tokenized BASIC image",
    "Writes the listing of the program image IMAGE (a .CAS file) to stdout, as the\n"
    "BAS file holds it: the machine's bytes with CR LF line ends, and for MSX BASIC\n"
    "the end mark 1Ah. --utf8 shows it for a terminal instead: UTF-8 text through\n"
    "the code page 866 or the MSX character set, LF line ends.\n"
    "--dialect korvet or msx reads it as the Korvet's or as MSX BASIC; auto, the\n"
    "default, as the one whose reading is sound (a tie goes to the Korvet). stderr\n"
    "says which dialect was used and why, unless --quiet is given.\n"
    "A warning goes to stderr when the image ends inside a line. The listing stops\n"
    "before a line whose number does not follow the one before it, and an image\n"
    "that ends inside its first line lists nothing: such a file is no BASIC\n"
    "program, and list exits 1.\n"
    "A .cas or .tsx container, told by its content, lists its BASIC files in order,\n"
    "each as unpack lists its .BAS; with more than one, each behind a line that\n"
    "names it (BASIC file 2 \"GAME  \":). One with no BASIC file is refused.\n",
    kValueOptions, RunList, kFlags};
