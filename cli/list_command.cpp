// tapirex-cli list: the listing of a program image, straight to stdout.
#include <string>

#include "text/cp866.h"
#include "core/file_step.h"
#include "basic/program_lister.h"
#include "cli/command_line.h"
#include "cli/standard_output.h"

namespace {

int RunList(const CommandArgs& args) {
    const bool utf8 = args.Flag("--utf8");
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
        auto print = [&](uint16_t number, std::string_view text) {
            // As the BAS file holds it, or readable in a terminal: through the code page,
            // with the terminal's line end.
            auto put = [&](std::string_view piece) { out.Put(piece); };
            if (utf8) {
                PutListingLine(number, TapeBytesToText(text), "\n", put);
            } else {
                PutListingLine(number, text, kListingLineEnd, put);
            }
        };
        ListingEnd end = ListProgram(image, progress, print, LineOrder::Increasing);
        out.Flush();
        if (std::string warning = NotAProgramWarning(end, image.Name()); !warning.empty()) {
            PrintMessage(warning);
            return kExitFailed;
        }
        if (end.Early) PrintMessage(EarlyEndWarning(end, image.Name()));
    } catch (const FileError& error) {
        PrintMessage(error.what());
        return kExitFailed;
    }
    return kExitSuccess;
}

constexpr std::string_view kFlags[] = {"--utf8"};

}  // namespace

const Command kListCommand{
    "list", "list IMAGE [--utf8]", "print the listing of a tokenized BASIC image",
    "Writes the listing of the program image IMAGE (a .CAS file) to stdout, as the\n"
    "BAS file holds it: code page 866 bytes with CR LF line ends. --utf8 shows it\n"
    "for a terminal instead: UTF-8 text, LF line ends.\n"
    "A warning goes to stderr when the image ends inside a line. The listing stops\n"
    "before a line whose number does not follow the one before it, and an image\n"
    "that ends inside its first line lists nothing: such a file is no BASIC\n"
    "program, and list exits 1.\n",
    {}, RunList, kFlags};
