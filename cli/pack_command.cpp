// tapirex-cli pack: native files (and containers) into one .cas or .tsx container.
#include <string>

#include "text/case_fold.h"
#include "core/names.h"
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "container/containers.h"
#include "format/cassette.h"

namespace {

int RunPack(const CommandArgs& args) {
    std::optional<std::string> tape = args.Value("-o");
    if (!tape) return UsageError("pack needs the container to write: -o TAPE.cas or -o TAPE.tsx");
    std::string extension = UpperAsciiText(ExtOf(*tape));
    if (extension != ".CAS" && extension != ".TSX") {
        return UsageError("cannot tell the container of " + *tape +
                          " from its extension: .cas or .tsx");
    }
    TapeFormat format = extension == ".TSX" ? TapeFormat::Tsx : TapeFormat::Cas;
    std::optional<int> baud = BaudOf(args);
    if (!baud) return BaudError(args);
    if (args.Value("--baud") && format != TapeFormat::Tsx) {
        return UsageError("--baud is for a .tsx file: a .cas container keeps no timing");
    }
    ConsoleReport report(args.Quiet, ProgressWanted());
    return PackTape(args.Files, *tape, format, *baud, report) ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"-o", "--baud"};

}  // namespace

const Command kPackCommand{
    "pack",
    "pack -o TAPE.cas|TAPE.tsx [--baud 1200|2400] FILE...",
    "make a .cas or .tsx container of native files",
    "Puts the files on one tape in the order given, each typed by its extension, in\n"
    "any letter case, as encode types it, and named after its base name:\n"
    "  .TXT .BAS .PAS .DOC   text, up to its first end mark 1Ah\n"
    "  .CAS                  tokenized BASIC program image\n"
    "  .COM .BIN             machine code: a .BIN in the MSX disk layout (FEh, start,\n"
    "                        end, execution address) keeps its addresses, any other\n"
    "                        is loaded and started at 9000h (at most 28672 bytes)\n"
    "  .DAT                  a custom block, as it is\n"
    "A .cas or .tsx container among the files gives all its files, whatever its name.\n"
    "The extension of TAPE chooses the container. A .tsx file is timed for 1200\n"
    "baud, or 2400 with --baud 2400. An existing TAPE is replaced once the new one is\n"
    "complete.\n",
    kValueOptions,
    RunPack,
    {},
    true};
