// tapirex-cli list: the listing of a program image, straight to stdout.
#include <optional>
#include <string>

#include "core/file_step.h"
#include "basic/program_lister.h"
#include "cli/command_line.h"
#include "cli/dialect_option.h"
#include "cli/standard_output.h"

namespace {

int RunList(const CommandArgs& args) {
    std::optional<DialectChoice> asked;
    if (!ReadDialectOption(args, asked)) return kExitUsage;
    // As the BAS file holds it, or readable in a terminal: through the dialect's character
    // set, with the terminal's line end and no end mark.
    const ListingStyle style =
        args.Flag("--utf8") ? ListingStyle{true, "\n", false} : ListingStyle{};
    try {
        InputFile image(args.Files.front());
        if (std::string refusal = EmptyInputRefusal(image); !refusal.empty()) {
            PrintMessage(refusal);
            return kExitFailed;
        }
        NullReport silent;  // no log and no progress: it is fast, and stdout carries the text
        StdoutBlocks out;   // the listing goes out in large blocks
        ProgressMeter progress(silent, image.Size());
        // A text or a COM file read as a program gives pages of noise: the listing stops
        // where the lines stop looking like a program.
        ProgramListing listing = WriteProgramListing(
            image, asked.value_or(DialectChoice::Auto), style, progress,
            [&](std::string_view piece) { out.Put(piece); }, LineOrder::Increasing);
        out.Flush();
        if (!args.Quiet) PrintMessage(DialectLine(listing, image.Name()));
        if (std::string warning = NotAProgramWarning(listing.End, image.Name());
            !warning.empty()) {
            PrintMessage(warning);
            return kExitFailed;
        }
        for (const std::string& warning : ListingWarnings(listing, image.Name())) {
            PrintMessage(warning);
        }
    } catch (const FileError& error) {
        PrintMessage(error.what());
        return kExitFailed;
    }
    return kExitSuccess;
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
    "program, and list exits 1.\n",
    kValueOptions, RunList, kFlags};
