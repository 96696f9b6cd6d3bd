#include "cli/command_line.h"

#include "cli/standard_output.h"

#include "format/cassette.h"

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

std::optional<int> BaudOf(const CommandArgs& args) {
    std::optional<std::string> value = args.Value("--baud");
    if (!value || *value == "1200") return cassette::kStandardBaud;
    if (*value == "2400") return cassette::kDoubleBaud;
    return std::nullopt;
}

int BaudError(const CommandArgs& args) {
    return UsageError("unknown --baud " + args.Value("--baud").value_or("") + " (1200 or 2400)");
}
