// tapirex-cli play: a recording, or the recording of a file the encoders take, on the sound card.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>

#include "audio/recording_channels.h"
#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "audio/samples.h"
#include "audio/sound_card.h"
#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/console_report.h"
#include "cli/scratch_image.h"
#include "cli/standard_output.h"
#include "container/containers.h"
#include "core/names.h"
#include "core/step_frame.h"
#include "core/temporaries.h"
#include "encode/encoders.h"

namespace {

// The quietest level --volume takes, in dB: below the 16-bit samples' own noise floor.
constexpr double kLowestVolume = -96.0;
// The progress line shows the time every quarter of a second of the recording.
constexpr uint64_t kProgressFrames = kRecordingRate / 4;

// The ending signal that came during the play, 0 while none did.
// What is handed to the sound card at once: 1024 frames, 23 ms, short enough to stop at once.
constexpr size_t kPieceFrames = 1024;

volatile std::sig_atomic_t interrupted = 0;

void TakeInterrupt(int signal) { interrupted = signal; }

// Ctrl+C (and the other ending signals) during the play stops it at the next block, faded
// out; the program then ends by the signal, once the scratch recording is gone.
class InterruptsTaken {
public:
    InterruptsTaken() {
        for (size_t i = 0; i < kSignals.size(); ++i) {
            Previous[i] = std::signal(kSignals[i], TakeInterrupt);
            if (Previous[i] == SIG_IGN) std::signal(kSignals[i], SIG_IGN);  // nohup stays
        }
    }
    ~InterruptsTaken() {
        for (size_t i = 0; i < kSignals.size(); ++i) std::signal(kSignals[i], Previous[i]);
    }

private:
#ifdef SIGHUP
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
#else
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
#endif
    std::array<void (*)(int), kSignals.size()> Previous{};
};

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// "1:05" for 65 seconds.
std::string MinutesText(uint64_t frames) {
    const uint64_t seconds = frames / kRecordingRate;
    const uint64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

// A recording by its name, or else a file that an encoder or the containers take.
bool IsRecording(const std::string& name) {
    if (IsRawRecordingName(name) || RecordingFormatOfName(name)) return true;
    if (FormatOfFile(name) != TapeFormat::Native) return false;
    return ChooseEncoder(UpperAscii(ExtOf(name))) == EncoderKind::None;
}

// A recording block by block as 16-bit mono at 44100 Hz: a RAW one as it is, any other through
// the sound file library, resampled, from the channel that carries the tape.
class PlayedRecording {
public:
    explicit PlayedRecording(const std::string& name) {
        if (IsRawRecordingName(name)) {
            Raw.emplace(name);
        } else {
            Sound.emplace(name, ChannelChoice::Strongest);
        }
    }
    std::span<const int16_t> NextBlock() {
        if (Sound) return Sound->NextBlock();
        if (!Raw->Next()) return {};
        std::span<const float> values = Raw->Samples(0);
        Block.resize(values.size());
        ToSamples16(values.data(), values.size(), Block.data());
        return Block;
    }
    uint64_t Position() const { return Sound ? Sound->Position() : Raw->Position(); }
    uint64_t Frames() const { return Sound ? Sound->Frames() : Raw->Frames(); }

private:
    std::optional<RecordingChannels> Raw;
    std::optional<RecordingSource> Sound;
    std::vector<int16_t> Block;
};

// Plays the recording to its end or to an interrupt; true when it was interrupted.
bool PlayRecording(const std::string& name, const std::optional<std::string>& device,
                   float gain, bool showProgress) {
    PlayedRecording source(name);
    SoundPlayer player(device, gain);
    InterruptsTaken interrupts;
    uint64_t played = 0;
    uint64_t shownAt = 0;
    size_t lineColumns = 0;
    while (!interrupted) {
        std::span<const int16_t> block = source.NextBlock();
        if (block.empty()) break;
        // In short pieces, so that an interrupt stops the play within one of them.
        for (size_t at = 0; at < block.size() && !interrupted; at += kPieceFrames) {
            const std::span<const int16_t> piece = block.subspan(at);
            player.Play(piece.first(std::min(piece.size(), kPieceFrames)));
        }
        played += block.size();
        if (showProgress && (played - shownAt >= kProgressFrames || shownAt == 0)) {
            shownAt = played;
            // The whole in frames of the file, as far as its rate shows in its position.
            const uint64_t whole =
                source.Position() ? source.Frames() * played / source.Position() : played;
            const std::string line = "Playing " + MinutesText(played) + " of " +
                                     MinutesText(whole);
            WriteStderr(BarEraser(lineColumns) + line);
            lineColumns = line.size();
        }
    }
    if (interrupted) {
        player.FadeOut();
    }
    player.Finish();
    if (lineColumns > 0) WriteStderr(BarEraser(lineColumns));
    return interrupted != 0;
}

std::optional<float> GainOf(const CommandArgs& args) {
    double volume = 0.0;
    if (auto text = args.Value("--volume")) {
        const char* end = text->data() + text->size();
        auto [at, error] = std::from_chars(text->data(), end, volume);
        if (error != std::errc() || at != end || volume > 0.0 || volume < kLowestVolume) {
            UsageError("--volume wants the dB to lower the level by, from 0 to " +
                       std::to_string(int(kLowestVolume)) + ", not " + *text);
            return std::nullopt;
        }
    }
    const float gain = float(std::pow(10.0, volume / 20.0));
    return args.Flag("--invert") ? -gain : gain;
}

int RunPlay(const CommandArgs& args) {
    const std::string& source = args.Files.front();
    const std::optional<float> gain = GainOf(args);
    if (!gain) return kExitUsage;
    std::optional<int> baud = BaudOf(args);
    if (!baud) return BaudError(args);
    ConsoleReport report(args.Quiet, false);
    std::string recording = source;
    int scratchSlot = -1;
    std::string scratchFolder;
    if (!IsRecording(source)) {
        // Encoded into the temporary folder, no file left beside the source; only a failure of
        // the encoding is told. A WAV file at 44100 Hz, which every build reads.
        // In a folder of its own under the source's name, which the encoders take the tape
        // name from.
        scratchFolder = ScratchFileName("tapirex-play-", "");
        std::error_code error;
        std::filesystem::create_directory(scratchFolder, error);
        recording = scratchFolder + "/" + std::filesystem::path(source).stem().string() + ".wav";
        RecordingTarget target;
        target.Name = recording;
        target.Baud = *baud;
        target.BaudChosen = args.Value("--baud").has_value();
        StepNames names;
        names.FileName = source;
        ConsoleReport encoding(true, false);
        const EncoderKind kind = ChooseEncoder(UpperAscii(ExtOf(source)));
        const bool encoded = FormatOfFile(source) != TapeFormat::Native
                                 ? EncodeTape(source, names, encoding, target)
                                 : RunEncoderOfKind(kind, source, names, encoding, target);
        if (!encoded) {
            std::filesystem::remove(scratchFolder, error);
            return kExitFailed;
        }
        scratchSlot = EnterTemporary(recording.c_str());
    }
    bool stopped = false;
    const bool played = RunStepFrame("Play", report, [&] {
        stopped = PlayRecording(recording, args.Value("--device"), *gain, ProgressWanted());
    });
    if (!scratchFolder.empty()) {
        RemoveScratchFile(recording, scratchSlot);
        std::error_code ignored;
        std::filesystem::remove(scratchFolder, ignored);
    }
    if (stopped) {
        // The scratch recording is gone: the program ends as the signal would have ended it.
        std::signal(interrupted, SIG_DFL);
        std::raise(interrupted);
    }
    return played ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"--device", "--volume", "--baud"};
constexpr std::string_view kFlagOptions[] = {"--invert"};

}  // namespace

const Command kPlayCommand{
    "play",
    "play FILE [--device NAME] [--volume DB] [--invert] [--baud N]",
    "play a recording, or what encode takes, on the sound card",
    "FILE is a recording, or a text, BASIC or machine-code file or a .cas or .tsx\n"
    "container as encode takes it, encoded as it plays: no file is written.\n"
    "It plays at the level the encoder writes, on both channels of a stereo output,\n"
    "and returns once the last sample has been heard; Ctrl+C stops it at once.\n"
    "--device NAME plays on that output (tapirex-cli devices lists them), else on\n"
    "the default one. --volume DB lowers the level by DB (0 to -96, e.g. -6).\n"
    "--invert flips the polarity. --baud N (1200 or 2400) as for encode.\n",
    kValueOptions,
    RunPlay,
    kFlagOptions,
};
