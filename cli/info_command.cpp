// tapirex-cli info: the files of a container or of a native file, and their blocks.
#include "core/files.h"
#include "core/step_frame.h"
#include "cli/command_line.h"
#include "cli/standard_output.h"
#include "container/containers.h"

namespace {

int RunInfo(const CommandArgs& args) {
    const std::string& path = args.Files.front();
    std::vector<std::string> warnings;
    try {
        LoadedTape tape = LoadTape(path, warnings);
        for (const std::string& warning : warnings) PrintMessage(warning);
        for (const std::string& line : DescribeTape(path, tape)) WriteStdout(line + "\n");
    } catch (const FileError& error) {
        PrintMessage(error.what());
        return kExitFailed;
    } catch (const StepFailure& failure) {
        for (const std::string& warning : warnings) PrintMessage(warning);
        PrintMessage(failure.Text);
        return kExitFailed;
    }
    return kExitSuccess;
}

}  // namespace

const Command kInfoCommand{
    "info",
    "info TAPE",
    "list the files of a container or of a native file",
    "Prints every file of the tape: its number, kind, tape name, size and, for\n"
    "machine code, its addresses; then its blocks: where each stands in the container\n"
    "and how many bytes it holds, with the timing of a .tsx block. A native file\n"
    "(.CAS .TXT .BIN ...) shows as the one file that pack makes of it.\n"
    "The content tells a container: a .cas container starts with the block marker\n"
    "1F A6 DE BA CC 13 7D 74, a .tsx file with ZXTape!, whatever their names.\n"
    "Warnings about a container that was read leniently go to stderr.\n",
    {},
    RunInfo};
