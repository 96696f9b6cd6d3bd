// tapirex-cli encode: a source file becomes its tape recording, as File > New does it.
#include <charconv>
#include <string>

#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "core/names.h"
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "cli/help_text.h"
#include "container/containers.h"
#include "format/cassette.h"
#include "encode/encoders.h"

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<EncoderKind> KindOfTypeName(std::string_view type) {
    if (type == "text") return EncoderKind::Text;
    if (type == "basic") return EncoderKind::Basic;
    if (type == "binary") return EncoderKind::Binary;
    return std::nullopt;
}

int RunEncode(const CommandArgs& args) {
    const std::string& source = args.Files.front();
    // A .cas or .tsx container is told by its content, whatever its name.
    const bool container = !args.Value("--type") && FormatOfFile(source) != TapeFormat::Native;
    EncoderKind kind = EncoderKind::None;
    if (container) {
    } else if (auto type = args.Value("--type")) {
        auto chosen = KindOfTypeName(*type);
        if (!chosen) return UsageError("unknown --type " + *type + " (text, basic or binary)");
        kind = *chosen;
    } else {
        // As File > New chooses, but a lower-case extension counts as well.
        kind = ChooseEncoder(UpperAscii(ExtOf(source)));
        if (kind == EncoderKind::None) {
            return UsageError("cannot tell the kind of " + source +
                              " from its extension; accepted are .TXT .BAS .PAS .DOC (text), "
                              ".CAS (BASIC image) and .COM .BIN (machine code), .cas and .tsx "
                              "containers, or give --type");
        }
    }
    RecordingTarget target;
    if (auto output = args.Value("-o")) {
        if (!RecordingFormatOfName(*output)) {
            return UsageError("cannot tell the format of " + *output +
                              " from its extension; accepted are " +
                              (kWritesFlac ? ".RAW, .wav and .flac" : ".RAW and .wav"));
        }
        target.Name = *output;
    }
    if (auto rate = args.Value("--rate")) {
        const char* end = rate->data() + rate->size();
        auto [at, error] = std::from_chars(rate->data(), end, target.SampleRate);
        if (error != std::errc() || at != end || target.SampleRate < kLowestSampleRate ||
            target.SampleRate > kHighestSampleRate) {
            return UsageError("--rate wants a sample rate from " + std::to_string(kLowestSampleRate) +
                              " to " + std::to_string(kHighestSampleRate) + " Hz, not " + *rate);
        }
        bool raw = target.Name.empty() || RecordingFormatOfName(target.Name) == RecordingFormat::Raw;
        if (raw && target.SampleRate != cassette::kSampleRate) {
            return UsageError(std::string("--rate is for a ") +
                              (kWritesFlac ? ".wav or .flac" : ".wav") +
                              " output; a RAW recording is always 44100 Hz");
        }
    }
    std::optional<int> baud = BaudOf(args);
    if (!baud) return BaudError(args);
    target.Baud = *baud;
    target.BaudChosen = args.Value("--baud").has_value();
    StepNames names;
    names.FileName = source;
    ConsoleReport report(args.Quiet, ProgressWanted());
    bool written = container ? EncodeTape(source, names, report, target)
                             : RunEncoderOfKind(kind, source, names, report, target);
    return written ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"--type", "-o", "--rate", "--baud"};

// The formats and rates that the build writes.
const std::string kEncodeSynopsis =
    std::string("encode SOURCE [--type text|basic|binary] [-o OUTPUT]") +
    (kConvertsSampleRates ? " [--rate N]" : "") + " [--baud N]";

const std::string kEncodeDetails =
    "The kind of tape file follows from the extension, in any letter case:\n"
    "  .TXT .BAS .PAS .DOC   ASCII text (a BASIC listing in plain text, too)\n"
    "  .CAS                  tokenized BASIC program image\n"
    "  .COM .BIN             machine code: in the MSX disk layout (FEh, start, end,\n"
    "                        execution address) at its own addresses, any other\n"
    "                        loaded and started at 9000h (at most 28672 bytes)\n"
    "A .cas or .tsx container, told by its content whatever its name, gives one\n"
    "recording of all its files in order, a gap between them.\n"
    "--type text|basic|binary chooses the kind whatever the extension or content.\n" +
    WrappedParagraph(
        std::string("-o OUTPUT names the recording; its extension chooses the format, in any "
                    "letter case: .RAW (16-bit signed little-endian mono at 44100 Hz, no header)") +
        (kWritesFlac ? ", .wav (16-bit PCM, mono) or .flac" : " or .wav (16-bit PCM, mono)") +
        (kConvertsSampleRates ? std::string(". --rate N writes a ") +
                                    (kWritesFlac ? "WAV or FLAC" : "WAV") +
                                    " at N samples per second, 8000 to 192000 (44100 when not "
                                    "given)."
                              : std::string(", at 44100 Hz."))) +
    "--baud N is 1200 (when not given) or 2400: bit cells half as long, for the\n"
    "machines that read 2400 baud; the leaders keep their length in seconds.\n"
    "An existing recording of that name is replaced once the new one is complete.\n";

}  // namespace

const Command kEncodeCommand{
    "encode",
    kEncodeSynopsis,
    "write the tape recording of SOURCE as its name with .RAW",
    kEncodeDetails,
    kValueOptions,
    RunEncode,
};
