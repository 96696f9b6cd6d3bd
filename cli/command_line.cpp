#include "cli/command_line.h"

#include "cli/standard_output.h"

std::optional<std::string> CommandArgs::Value(std::string_view name) const {
    std::optional<std::string> found;
    for (const auto& [key, value] : Values) {
        if (key == name) found = value;  // the last one counts
    }
    return found;
}

bool CommandArgs::Flag(std::string_view name) const {
    for (const std::string& flag : Flags) {
        if (flag == name) return true;
    }
    return false;
}

void PrintMessage(std::string_view message) {
    WriteStderr("tapirex-cli: " + std::string(message) + "\n");
}

int UsageError(std::string_view message) {
    PrintMessage(message);
    WriteStderr("Try 'tapirex-cli --help'.\n");
    return kExitUsage;
}
