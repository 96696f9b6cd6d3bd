// tapirex-cli unpack: every file of a container as its native files.
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "container/containers.h"

namespace {

int RunUnpack(const CommandArgs& args) {
    ConsoleReport report(args.Quiet, ProgressWanted());
    bool done =
        UnpackTape(args.Files.front(), args.Value("-o").value_or(""), args.Flag("--force"), report);
    return done ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"-o"};
constexpr std::string_view kFlags[] = {"--force"};

}  // namespace

const Command kUnpackCommand{
    "unpack",
    "unpack TAPE [-o DIR] [--force]",
    "write each file of a container as a native file",
    "Writes the files beside TAPE, or into the directory DIR:\n"
    "  BASIC         NAME.CAS, the tokenized image, and NAME.BAS, its listing\n"
    "  text          NAME.TXT, the text up to its end mark 1Ah\n"
    "  machine code  NAME.BIN in the MSX disk layout: FEh, start, end and execution\n"
    "                address, then the bytes, so no address is lost\n"
    "  custom block  CUSTOM.DAT, the block as it is\n"
    "NAME is the tape name without its trailing blanks, its code page 866 letters in\n"
    "UTF-8 and the characters a file name must not hold as '_'; a name used twice\n"
    "gets _2, _3, ... An existing file is replaced only with --force; without it\n"
    "nothing is written when one exists.\n",
    kValueOptions,
    RunUnpack,
    kFlags};
