// tapirex-cli recode / phase1 / phase2 / extract / decode: the decoding steps on a
// current file, one at a time or the whole chain.
#include <string>

#include "audio/recording_names.h"
#include "cli/command_line.h"
#include "basic/bas_decode.h"
#include "cli/console_report.h"
#include "cli/dialect_option.h"
#include "cli/help_text.h"
#include "decode/decoders.h"
#include "format/cassette.h"

namespace {

using Step = bool (*)(StepNames&, StepReport&);

constexpr std::string_view kRecodeOptions[] = {"--channel"};

// What reads every file of a tape, for the warning on a tape that holds more than one.
constexpr std::string_view kRescueCommand = "tapirex-cli rescue";

// --channel left|right|mix; without it the channel of the stronger tape signal.
std::optional<ChannelChoice> ChannelOption(const CommandArgs& args) {
    auto value = args.Value("--channel");
    if (!value) return ChannelChoice::Strongest;
    if (*value == "left") return ChannelChoice::Left;
    if (*value == "right") return ChannelChoice::Right;
    if (*value == "mix") return ChannelChoice::Mix;
    return std::nullopt;
}

int ChannelError(const CommandArgs& args) {
    return UsageError("unknown --channel " + args.Value("--channel").value_or("") +
                      " (left, right or mix)");
}

StepNames NamesFor(const CommandArgs& args) {
    StepNames names;
    names.FileName = args.Files.front();
    return names;
}

int RunOneStep(const CommandArgs& args, Step step) {
    StepNames names = NamesFor(args);
    ConsoleReport report(args.Quiet, ProgressWanted());
    return step(names, report) ? kExitSuccess : kExitFailed;
}

// The block parser succeeds only when it found a known kind of file on the tape; when it
// did not, its failure line has said why.
int ExtractOutcome(const CasDecodeResult& result) {
    return result.Outcome == CasOutcome::Extracted ? kExitSuccess : kExitFailed;
}

int RunRecode(const CommandArgs& args) {
    auto channel = ChannelOption(args);
    if (!channel) return ChannelError(args);
    StepNames names = NamesFor(args);
    ConsoleReport report(args.Quiet, ProgressWanted());
    return RawRecodeWithChannel(names, report, *channel) ? kExitSuccess : kExitFailed;
}

int RunExtract(const CommandArgs& args) {
    StepNames names = NamesFor(args);
    ConsoleReport report(args.Quiet, ProgressWanted());
    return ExtractOutcome(CasDecode(names, report, kRescueCommand));
}

int RunDecode(const CommandArgs& args) {
    auto channel = ChannelOption(args);
    if (!channel) return ChannelError(args);
    StepNames names = NamesFor(args);
    ConsoleReport report(args.Quiet, ProgressWanted());
    if (!RawRecodeWithChannel(names, report, *channel)) return kExitFailed;
    for (Step step : {Phase1Decode, Phase2Decode}) {
        if (!step(names, report)) return kExitFailed;
    }
    CasDecodeResult extracted = CasDecode(names, report, kRescueCommand);
    int status = ExtractOutcome(extracted);
    if (status != kExitSuccess || extracted.FileType != cassette::kTypeBasic) return status;
    return BasDecode(names, report) ? kExitSuccess : kExitFailed;  // list the BASIC tape
}

// Without --dialect, the Korvet's BAS decode as it always was; with it, the listing in
// the dialect named or found.
int RunBas(const CommandArgs& args) {
    std::optional<DialectChoice> choice;
    if (!ReadDialectOption(args, choice)) return kExitUsage;
    if (!choice) return RunOneStep(args, BasDecode);
    StepNames names = NamesFor(args);
    ConsoleReport report(args.Quiet, ProgressWanted());
    return BasDecodeIn(names, report, *choice) ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kBasValueOptions[] = {kDialectOption};

// The recordings that the build reads: every sound file at any rate as its libraries read
// them, or fewer, told in other words.
const std::string kRecodeDetails =
    "Every sample becomes +5000, -5000 or 0 by its sign. The MSR file is itself a\n"
    "recording: renamed to .RAW it can be played to the machine.\n" +
    (kReadsEverySoundFile && kConvertsSampleRates
         ? std::string(
               "A .RAW file is read as 16-bit mono at 44100 Hz; any other (WAV, FLAC, AIFF, OGG,\n"
               "MP3, ...) is made 16-bit mono at 44100 Hz first. Of a stereo recording the\n"
               "channel with the stronger tape signal is used; --channel left, right or mix\n"
               "(the average of all channels) chooses.\n")
         : WrappedParagraph(
               std::string("A .RAW file is read as 16-bit mono at 44100 Hz; ") +
               (kReadsEverySoundFile
                    ? "any other (WAV, FLAC, AIFF, OGG, MP3, ...) is made 16-bit mono"
                    : "a WAV file (PCM or floating point samples) is made 16-bit mono") +
               (kConvertsSampleRates ? " at 44100 Hz first."
                                     : " first; its rate must be 44100 Hz.") +
               " Of a stereo recording the channel with the stronger tape signal is used; "
               "--channel left, right or mix (the average of all channels) chooses."));

}  // namespace

const Command kRecodeCommand{
    "recode", "recode FILE [--channel left|right|mix]",
    "square a recording into FILE's name with .MSR", kRecodeDetails, kRecodeOptions, RunRecode};

const Command kPhase1Command{
    "phase1", "phase1 FILE", "classify the half-waves of FILE's .MSR into .TX1",
    "Reads the MSR file beside FILE and writes one symbol per negative half-wave:\n"
    "'1' for 6 to 13 samples (high tone), '0' for 15 to 29 (low tone).\n",
    {}, [](const CommandArgs& args) { return RunOneStep(args, Phase1Decode); }};

const Command kPhase2Command{
    "phase2", "phase2 FILE", "assemble the bits of FILE's .TX1 into .TX2",
    "Reads the TX1 file beside FILE and writes one character per bit: every '0',\n"
    "and the first of each pair of '1' symbols.\n",
    {}, [](const CommandArgs& args) { return RunOneStep(args, Phase2Decode); }};

const Command kExtractCommand{
    "extract", "extract FILE", "write the file stored in FILE's .TX2: .CAS, .TXT or .BIN",
    "Reads the header block of the tape in the TX2 file beside FILE and writes the\n"
    "BASIC image (.CAS), text (.TXT) or machine code (.BIN) stored on it.\n"
    "Exits 1 when the tape holds none of these.\n",
    {}, RunExtract};

const Command kDecodeCommand{
    "decode", "decode RECORDING [--channel left|right|mix]",
    "the whole chain: .CAS and its .BAS listing, .TXT or .BIN",
    "Runs recode, phase1, phase2 and extract in this order, stopping at the first\n"
    "failure; for a BASIC program it then runs bas, which writes its listing as\n"
    ".BAS. Every intermediate file stays beside the recording. RECORDING and\n"
    "--channel are as for recode.\n"
    "Exits 0 when a file was extracted.\n",
    kRecodeOptions, RunDecode};

const Command kBasCommand{
    "bas", "bas FILE [--dialect korvet|msx|auto]", "list the BASIC program of FILE's .CAS as .BAS",
    "Reads the tokenized program image in the CAS file beside FILE and writes its\n"
    "listing, one line per program line with CR LF line ends, as the machine's\n"
    "code page 866 bytes: the Korvet's BAS decode.\n"
    "--dialect korvet or msx lists it as the Korvet's or as MSX BASIC (whose\n"
    "listing ends in the end mark 1Ah, as SAVE \"NAME\",A writes it); auto as the one\n"
    "whose reading is sound, a tie going to the Korvet. The log then says which\n"
    "dialect was used and why, and warns of lines cut or line pointers that lead\n"
    "nowhere.\n",
    kBasValueOptions, RunBas};
