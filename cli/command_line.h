// The command line's subcommands and the options they share.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailed = 1;  // a step failed, or nothing came out of it
inline constexpr int kExitUsage = 2;

struct CommandArgs {
    bool Quiet = false;
    bool Help = false;
    std::vector<std::string> Files;
    std::vector<std::pair<std::string, std::string>> Values;  // --name VALUE options
    std::vector<std::string> Flags;                           // --name options

    std::optional<std::string> Value(std::string_view name) const;
    bool Flag(std::string_view name) const;
};

struct Command {
    std::string_view Name;
    std::string_view Synopsis;                 // "encode SOURCE [--type text|basic|binary]"
    std::string_view Summary;                  // one line for the overview
    std::string_view Details;                  // the rest of its --help
    std::span<const std::string_view> ValueOptions;  // options that take a value, e.g. "--type"
    int (*Run)(const CommandArgs& args);
    std::span<const std::string_view> FlagOptions = {};  // options without a value, e.g. "--utf8"
    bool SeveralFiles = false;                 // takes one file or more, not exactly one
    bool NoFiles = false;                      // takes no file at all
};

std::span<const Command> AllCommands();

// Prints "tapirex-cli: MESSAGE" on stderr, as every message there starts.
void PrintMessage(std::string_view message);

// Prints "tapirex-cli: MESSAGE" and a hint on stderr; returns kExitUsage.
int UsageError(std::string_view message);

// The report of a command run: progress only when stderr is a terminal.
bool ProgressWanted();

// The bit rate that --baud asks for: 1200 when it is not given; none for a value other
// than 1200 or 2400.
std::optional<int> BaudOf(const CommandArgs& args);
// The usage error of a --baud that BaudOf refused.
int BaudError(const CommandArgs& args);

extern const Command kEncodeCommand;
extern const Command kRecodeCommand;
extern const Command kPhase1Command;
extern const Command kPhase2Command;
extern const Command kExtractCommand;
extern const Command kDecodeCommand;
extern const Command kBasCommand;
extern const Command kListCommand;
extern const Command kInfoCommand;
extern const Command kUnpackCommand;
extern const Command kPackCommand;
extern const Command kRescueCommand;
extern const Command kDevicesCommand;
extern const Command kPlayCommand;
