// tapirex-cli rescue: every file off one recording of a tape or more, with every doubtful
// frame reported.
#include <algorithm>
#include <thread>

#include "cli/command_line.h"
#include "cli/console_report.h"
#include "cli/rescue_each.h"
#include "cli/standard_output.h"
#include "cli/tape_rescue_run.h"
#include "core/files.h"
#include "core/folder_paths.h"
#include "core/names.h"
#include "report/tape_report.h"
#include "rescue/rescue_step.h"
#include "text/cp866.h"

namespace {

// More threads than tapes or cores gain nothing; this many is surely a slip of the finger.
constexpr unsigned long kMostThreads = 1024;

std::string FileName(const std::string& path) {
    const PathParts parts = SplitPath(path);
    return parts.BaseName + parts.Extension;
}

// The threads of -j N, none when N is no count from 1 to kMostThreads.
std::optional<unsigned> ThreadsOf(const std::string& value) {
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != value.npos) {
        return std::nullopt;
    }
    const unsigned long threads = std::stoul(value);
    if (threads < 1 || threads > kMostThreads) return std::nullopt;
    return unsigned(threads);
}

// A usage error when two recordings are one, or would write into one folder or one page;
// empty when the box makes sense.
std::string BoxRefusal(const std::vector<std::string>& recordings, const BoxOptions& options) {
    const bool placed = !options.Directory.empty() || options.Tape.Page || options.Tape.Pictures;
    for (size_t i = 0; i < recordings.size(); ++i) {
        for (size_t j = i + 1; j < recordings.size(); ++j) {
            const std::string both =
                FileNameToText(recordings[i]) + " and " + FileNameToText(recordings[j]);
            if (IsSameFile(recordings[i], recordings[j])) {
                return "--each: " + both + " are the same recording";
            }
            if (placed && FileName(recordings[i]) == FileName(recordings[j])) {
                return "--each: " + both + " have one name, and their files would go together";
            }
        }
        const std::optional<std::string> page = PlacesOf(recordings[i], options).Page;
        if (page && FileName(*page) == FileName(*options.Tape.Page)) {
            return "--each: the report of " + FileNameToText(recordings[i]) +
                   " would be the index " + FileNameToText(*options.Tape.Page);
        }
    }
    return {};
}

int RunEach(const CommandArgs& args, const TapeRescueOptions& tape) {
    BoxOptions options;
    options.Tape = tape;
    options.Directory = args.Value("-o").value_or("");
    options.Threads = std::max(1u, std::thread::hardware_concurrency());
    if (std::optional<std::string> threads = args.Value("-j")) {
        const std::optional<unsigned> count = ThreadsOf(*threads);
        if (!count) {
            return UsageError("-j takes a count of threads from 1 to " +
                              std::to_string(kMostThreads) + ", not " + *threads);
        }
        options.Threads = *count;
    }
    if (std::string refusal = BoxRefusal(args.Files, options); !refusal.empty()) {
        return UsageError(refusal);
    }
    // No page may take the place of a recording of the box, the index neither.
    RescueRequest all;
    all.Recordings = args.Files;
    if (tape.Page) {
        std::vector<std::string> pages{*tape.Page};
        for (const std::string& recording : args.Files) {
            pages.push_back(*PlacesOf(recording, options).Page);
        }
        for (const std::string& page : pages) {
            if (std::string refusal = RecordingRefusal(all, page); !refusal.empty()) {
                PrintMessage(refusal);
                return kExitFailed;
            }
        }
    }
    return RunBoxRescue(args.Files, options, args.Quiet);
}

int RunRescue(const CommandArgs& args) {
    TapeRescueOptions options;
    options.Json = args.Flag("--json");
    options.Replace = args.Flag("--force");
    options.Page = args.Value("--report");
    options.Pictures = args.Value("--plot");
    const std::optional<std::string>& page = options.Page;
    const std::optional<std::string>& pictures = options.Pictures;
    if ((page && page->empty()) || (pictures && pictures->empty())) {
        return UsageError(std::string(page && page->empty() ? "--report" : "--plot") +
                          " needs a name");
    }
    if (args.Value("-j") && !args.Flag("--each")) return UsageError("-j works only with --each");
    if (args.Flag("--each")) return RunEach(args, options);
    RescueRequest request;
    request.Recordings = args.Files;
    request.Directory = args.Value("-o").value_or("");
    request.Replace = options.Replace;
    if (page) {
        if (std::string refusal = RecordingRefusal(request, *page); !refusal.empty()) {
            PrintMessage(refusal);
            return kExitFailed;
        }
    }
    // With --json stdout carries the object alone; failures still go to stderr.
    ConsoleReport report(args.Quiet || options.Json, ProgressWanted());
    const TapeRescueRun run = RunTapeRescue(request, options, report);
    WriteStdout(run.Json);
    return run.Status;
}

constexpr std::string_view kValueOptions[] = {"-o", "--report", "--plot", "-j"};
constexpr std::string_view kFlags[] = {"--json", "--force", "--each"};

}  // namespace

const Command kRescueCommand{
    "rescue",
    "rescue RECORDING... [-o DIR] [--json] [--force] [--report FILE] [--plot DIR] "
    "[--each [-j N]]",
    "every file off a worn tape, reporting each doubtful frame",
    "Reads every file off the recordings, each of the same tape (every channel of a\n"
    "stereo file counts as a recording of its own), at any level, polarity, speed\n"
    "and bit rate. A file found in several recordings is put together frame by\n"
    "frame from those that read each frame cleanly.\n"
    "Writes into DIR, by default RECORDING.files beside the first recording, for\n"
    "each file in tape order NN-NAME.CAS and NN-NAME.BAS (BASIC, its listing in the\n"
    "dialect found), NN-NAME.TXT, NN-NAME.BIN or NN-NAME.DAT as unpack writes them,\n"
    "and tape.cas and tape.tsx with every file, the .tsx with the timing measured.\n"
    "An existing file is replaced only with --force; without it nothing is written\n"
    "when one exists.\n"
    "The log gives each file's place in the recording (seconds), bit rate, size and\n"
    "damaged frames: a bad start or stop bit, a bit that could not be told, a block\n"
    "cut by a dropout. A doubtful byte is written as its best reading. --json prints\n"
    "one JSON object instead of the log; an offset there is the byte's place in the\n"
    "file's data, the header block's 16 bytes (and the 6 bytes of the addresses of\n"
    "machine code) counted back from it.\n"
    "--report FILE writes one HTML page that needs nothing beside it: the files in\n"
    "a table, the signal's level along each recording with the files' spans and\n"
    "damaged spots, each file's half-wave lengths, and the signal of each damaged\n"
    "frame with its bits. --plot DIR writes the same pictures as PNG files into DIR\n"
    "(made when missing). Both are written also when no file was found, and replace\n"
    "files of their names.\n"
    "--each: each recording is a tape of its own, rescued as rescue RECORDING would\n"
    "on N threads at once (-j N, by default one per core), its lines printed whole\n"
    "in the order given, then a table: recording, files found, damaged files and\n"
    "status. There -o DIR holds each tape's folder NAME.files (NAME the recording's\n"
    "file name); --report FILE is an index page linking each tape's page NAME.html\n"
    "beside it; --plot DIR holds each tape's pictures in NAME.pictures; --json\n"
    "prints one object per recording, each on a line of its own.\n"
    "Exit status: 0 when files were found and none is damaged, 3 when some are, 1\n"
    "when none was found or a step failed, 2 on a usage error; with --each the\n"
    "worst of the tapes'.\n",
    kValueOptions,
    RunRescue,
    kFlags,
    true};
