// tapirex-cli rescue: every file off one recording of a tape or more, with every doubtful
// frame reported.
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "cli/standard_output.h"
#include "report/tape_report.h"
#include "rescue/rescue_json.h"
#include "rescue/rescue_step.h"
#include "text/cp866.h"

namespace {

constexpr int kExitDamaged = 3;

int RunRescue(const CommandArgs& args) {
    const bool json = args.Flag("--json");
    const std::optional<std::string> page = args.Value("--report");
    const std::optional<std::string> pictures = args.Value("--plot");
    if ((page && page->empty()) || (pictures && pictures->empty())) {
        return UsageError(std::string(page && page->empty() ? "--report" : "--plot") +
                          " needs a name");
    }
    // Refused before anything is read, where nothing can draw the pictures.
    if ((page || pictures) && !NoPicturesReason().empty()) {
        PrintMessage("Cannot write " +
                     (page ? FileNameToText(*page)
                           : "the pictures into " +
                                 FileNameToText(pictures->ends_with('/') ? *pictures
                                                                          : *pictures + "/")) +
                     ": " + std::string(NoPicturesReason()));
        return kExitFailed;
    }
    RescueRequest request;
    request.Recordings = args.Files;
    request.Directory = args.Value("-o").value_or("");
    request.Replace = args.Flag("--force");
    if (page) {
        if (std::string refusal = RecordingRefusal(request, *page); !refusal.empty()) {
            PrintMessage(refusal);
            return kExitFailed;
        }
    }
    // With --json stdout carries the object alone; failures still go to stderr.
    ConsoleReport report(args.Quiet || json, ProgressWanted());
    RescueOutcome outcome = RescueTape(request, report);
    const bool accounted = outcome.Result != RescueResult::Failed;
    if (json && accounted) WriteStdout(RescueJson(request, outcome));
    // The pictures show also a tape on which nothing was found: its level tells why.
    bool written = true;
    if (accounted && page) written = WriteTapeReport(*page, request, outcome, report);
    if (accounted && pictures) {
        written = WriteTapePictures(*pictures, request, outcome, report) && written;
    }
    if (!written) return kExitFailed;
    switch (outcome.Result) {
        case RescueResult::Clean: return kExitSuccess;
        case RescueResult::Damaged: return kExitDamaged;
        case RescueResult::NothingFound:
        case RescueResult::Failed: break;
    }
    return kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"-o", "--report", "--plot"};
constexpr std::string_view kFlags[] = {"--json", "--force"};

}  // namespace

const Command kRescueCommand{
    "rescue",
    "rescue RECORDING... [-o DIR] [--json] [--force] [--report FILE] [--plot DIR]",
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
    "files of their names; the Windows build draws no pictures.\n"
    "Exit status: 0 when files were found and none is damaged, 3 when some are, 1\n"
    "when none was found or a step failed, 2 on a usage error.\n",
    kValueOptions,
    RunRescue,
    kFlags,
    true};
