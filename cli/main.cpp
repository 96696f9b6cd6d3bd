// tapirex-cli: the steps of Tapirex from a shell.
#include <algorithm>
#include <string>

#include "audio/recording_names.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/help_text.h"
#include "cli/standard_output.h"
#include "core/temporaries.h"
#include "core/version.h"

namespace {


// The overview fits 80 columns: a synopsis too long for its column gets a line of its own.
constexpr size_t kSynopsisColumn = 20;

std::string WrappedSynopsis(const std::string& lead, const std::string& synopsis,
                            std::string_view indent, size_t margin);

void PrintOverview() {
    std::string text =
        "Usage: tapirex-cli COMMAND [--quiet] FILE\n" +
        WrappedParagraph(std::string("Converts between MSX / Korvet PK8020 cassette recordings "
                                     "(RAW: 16-bit signed little-endian mono at 44100 Hz; ") +
                         (kReadsEverySoundFile ? "WAV, FLAC and the other sound files"
                                               : "WAV files") +
                         ") and the files stored on them.") +
        "\nCommands:\n";
    for (const Command& command : AllCommands()) {
        std::string synopsis = WrappedSynopsis("", std::string(command.Synopsis), "    ", 2);
        if (synopsis.size() > kSynopsisColumn) {
            synopsis += "\n" + std::string(2 + kSynopsisColumn, ' ');
        } else {
            synopsis.resize(kSynopsisColumn, ' ');
        }
        text += "  " + synopsis + " " + std::string(command.Summary) + "\n";
    }
    text +=
        "\nOptions:\n"
        "  --quiet    print only failures (before the command or after it)\n"
        "  --help     describe the usage; --help COMMAND or COMMAND --help, the command's\n"
        "  --version  print the version of tapirex-cli; it takes no argument\n\n"
        "Exit status: 0 on success, 1 when a step failed, 2 on a usage error; rescue\n"
        "gives 3 when it found damaged files.\n";
    WriteStdout(text);
}

// `lead` and the synopsis, broken before an option where a line (after `margin` columns
// of the first) would pass 80 columns, the further lines starting with `indent`.
std::string WrappedSynopsis(const std::string& lead, const std::string& synopsis,
                            std::string_view indent, size_t margin) {
    constexpr size_t kWidth = 80;
    std::string text = lead;
    size_t lineStart = 0;
    text.insert(0, margin, ' ');
    for (size_t at = 0; at < synopsis.size();) {
        size_t next = synopsis.find(" [", at + 1);
        if (next == std::string::npos) next = synopsis.size();
        std::string_view piece = std::string_view(synopsis).substr(at, next - at);
        if (at > 0 && text.size() - lineStart + piece.size() > kWidth) {
            text += "\n";
            lineStart = text.size();
            text += indent;
            piece.remove_prefix(1);  // the blank before the option
        }
        text += piece;
        at = next;
    }
    return text.substr(margin);
}

// "Usage: tapirex-cli SYNOPSIS", the further lines indented under the command.
std::string UsageLines(const std::string& synopsis) {
    return WrappedSynopsis("Usage: tapirex-cli ", synopsis, "       ", 0) + "\n";
}

void PrintCommandHelp(const Command& command) {
    WriteStdout(UsageLines(std::string(command.Synopsis) + " [--quiet]") +
                std::string(command.Summary) + "\n\n" + std::string(command.Details));
}

bool Lists(std::span<const std::string_view> options, std::string_view option) {
    for (std::string_view name : options) {
        if (name == option) return true;
    }
    return false;
}

int RunCommand(const Command& command, int argc, char** argv, bool quiet) {
    CommandArgs args;
    args.Quiet = quiet;
    bool onlyFiles = false;
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
            args.Files.emplace_back(arg);
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--quiet" || arg == "-q") {
            args.Quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            args.Help = true;
        } else if (Lists(command.FlagOptions, arg)) {
            args.Flags.emplace_back(arg);
        } else {
            std::string_view name = arg.substr(0, arg.find('='));
            if (!Lists(command.ValueOptions, name)) {
                return UsageError("unknown option " + std::string(arg));
            }
            if (name.size() < arg.size()) {
                args.Values.emplace_back(name, arg.substr(name.size() + 1));
            } else if (i + 1 < argc) {
                args.Values.emplace_back(name, argv[++i]);
            } else {
                return UsageError("option " + std::string(name) + " needs a value");
            }
        }
    }
    if (args.Help) {
        PrintCommandHelp(command);
        return kExitSuccess;
    }
    if (command.NoFiles && !args.Files.empty()) {
        return UsageError(std::string(command.Name) + " takes no file, not " + args.Files.front());
    }
    if (!command.NoFiles &&
        (command.SeveralFiles ? args.Files.empty() : args.Files.size() != 1)) {
        return UsageError(std::string(command.Name) + (command.SeveralFiles
                                                           ? " takes one file or more"
                                                           : " takes exactly one file"));
    }
    return command.Run(args);
}

const Command* CommandNamed(std::string_view name) {
    for (const Command& command : AllCommands()) {
        if (command.Name == name) return &command;
    }
    return nullptr;
}

bool IsQuietOption(std::string_view arg) { return arg == "--quiet" || arg == "-q"; }

// --quiet may stand before the command as after it. --help takes at most the name of a
// command, whose help it then prints; --version takes nothing.
int RunCommandLine(int argc, char** argv) {
    int at = 1;
    bool quiet = false;
    for (; at < argc && IsQuietOption(argv[at]); ++at) quiet = true;
    if (at == argc) return UsageError("no command given");
    const std::string_view first = argv[at];
    const int restCount = argc - at - 1;
    char** rest = argv + at + 1;
    if (first == "--help" || first == "-h" || first == "help") {
        if (restCount == 0) {
            PrintOverview();
            return kExitSuccess;
        }
        const Command* command = CommandNamed(rest[0]);
        if (restCount > 1) {
            return UsageError(std::string(first) + " takes at most one command, not " +
                              std::string(rest[1]) + " as well");
        }
        if (!command) return UsageError("unknown command " + std::string(rest[0]));
        PrintCommandHelp(*command);
        return kExitSuccess;
    }
    if (first == "--version") {
        if (restCount > 0) {
            return UsageError("--version takes no argument, not " + std::string(rest[0]));
        }
        WriteStdout("tapirex-cli " + std::string(kTapirexVersion) + "\n");
        return kExitSuccess;
    }
    if (const Command* command = CommandNamed(first)) {
        return RunCommand(*command, restCount, rest, quiet);
    }
    return UsageError("unknown command " + std::string(first));
}

}  // namespace

// Made on first use: some commands' texts are made at start-up in files of their own, which
// may come after this one.
std::span<const Command> AllCommands() {
    static const Command kCommands[] = {
        kEncodeCommand, kDecodeCommand,  kRecodeCommand, kPhase1Command,
        kPhase2Command, kExtractCommand, kBasCommand,    kListCommand,
        kInfoCommand,   kUnpackCommand,  kPackCommand,   kRescueCommand,
        kDevicesCommand, kPlayCommand};
    return kCommands;
}

int main(int argc, char** argv) {
    PrepareConsole();
    // An interrupted step leaves no temporary file; a full file size limit is a failed write.
    CatchEndingSignals();
    TakeFileSizeLimitAsWriteFailure();
    return WithStdoutOutcome(RunCommandLine(argc, argv));
}
