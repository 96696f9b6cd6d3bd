// A container's files as one recording: each as its encoder writes it, a gap between them.
#include <algorithm>
#include <numeric>
#include <optional>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "container/containers.h"
#include "container/tsx_block_signal.h"
#include "container/tsx_container.h"
#include "encode/encoder_run.h"
#include "encode/recording_count.h"
#include "encode/tape_payloads.h"

namespace {

const EncoderRecipe& RecipeOf(TapeFileKind kind) {
    switch (kind) {
        case TapeFileKind::Text: return kTextRecipe;
        case TapeFileKind::Binary: return kBinaryRecipe;
        case TapeFileKind::Basic:
        case TapeFileKind::Custom: break;
    }
    return kBasicRecipe;
}

BinaryAddresses AddressesOf(const TapeFile& file) { return {file.Start, file.End, file.Exec}; }

// "File 2 of 3: MSX tape textfile [README]" and its load hint, as the encoders log them.
void LogFile(const TapeFile& file, size_t number, size_t count, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    const std::string place = "File " + std::to_string(number) + " of " + std::to_string(count);
    if (file.Kind == TapeFileKind::Custom) {
        log(place + ": custom block of " + BytesText(file.Data.size()) + " behind a short leader");
        return;
    }
    const EncoderRecipe& recipe = RecipeOf(file.Kind);
    const std::string shownName = TapeBytesToText(file.Name);
    log(place + ": MSX tape " + std::string(recipe.KindText) + " [" + shownName + "]");
    log("LOAD \"CAS:" + shownName + std::string(recipe.HintEnding));
    if (file.Kind == TapeFileKind::Binary) log(LoadRunLine(AddressesOf(file)));
}

// One file of the tape, as its encoder writes it: the header block, then its data blocks.
// A custom block is the data of a loader: a short leader, then its bytes.
void WriteFile(const TapeFile& file, SignalWriter& signal, const std::function<void()>& sent) {
    auto send = [&](std::span<const uint8_t> bytes) {
        for (uint8_t byte : bytes) {
            signal.WriteTapeByte(byte);
            sent();
        }
    };
    if (file.Kind == TapeFileKind::Custom) {
        signal.WriteShortLeader();
        send(file.Data);
        return;
    }
    std::string name = file.Name;
    name.resize(cassette::kTapeNameLength, ' ');
    signal.WriteHeaderBlock(TypeByteOf(file.Kind), name);
    switch (file.Kind) {
        case TapeFileKind::Text: {
            TextPayload payload(signal);
            for (uint8_t byte : file.Data) {
                payload.Put(byte);
                sent();
            }
            payload.Finish();
            break;
        }
        case TapeFileKind::Basic:
            // The block as the tape held it, the zero bytes after the program included.
            signal.OpenDataBlock();
            send(file.Data);
            break;
        case TapeFileKind::Binary:
            OpenBinaryBlock(signal, AddressesOf(file));
            send(file.Data);
            break;
        case TapeFileKind::Custom: break;
    }
}

// The signal of every block in the order written; with `timed`, each block of a .tsx file
// at the timing it holds, and every other at `baud` with the usual leaders.
class TapeSignals {
public:
    TapeSignals(const std::vector<TapeFile>& files, bool timed, int baud)
        : Files(files), Timed(timed), Baud(baud) {}

    // The file whose blocks come next.
    void Begin(size_t file) {
        File = file;
        Block = 0;
    }

    BlockSignal Next(bool header) { return Of(Files[File], Block++, header); }

    // "1200 and 2400": the rates of the blocks in the order they first come.
    std::vector<int> Rates() const {
        std::vector<int> rates;
        for (const TapeFile& file : Files) {
            const size_t blocks =
                (file.Kind == TapeFileKind::Custom ? 0 : 1) + DataBlocksOf(file).size();
            for (size_t i = 0; i < blocks; ++i) {
                const int baud = Of(file, i, i == 0 && file.Kind != TapeFileKind::Custom).Baud;
                if (std::find(rates.begin(), rates.end(), baud) == rates.end()) {
                    rates.push_back(baud);
                }
            }
        }
        return rates;
    }

private:
    BlockSignal Of(const TapeFile& file, size_t index, bool header) const {
        if (std::optional<KcsTiming> timing = Timed ? HeldTiming(file, index, header) : std::nullopt) {
            return SignalOfTiming(*timing, Baud);
        }
        const int leader = header ? cassette::kLongLeaderBits : cassette::kShortLeaderBits;
        return {Baud, cassette::LeaderBitsAt(leader, Baud), cassette::kGapSamples};
    }

    const std::vector<TapeFile>& Files;
    bool Timed;
    int Baud;
    size_t File = 0;
    size_t Block = 0;
};

// The play parameters, with every bit rate the blocks use: "Bit rate: 1200 and 2400 baud".
void LogRates(std::string_view outputName, int sampleRate, const std::vector<int>& rates,
              StepReport& report) {
    LogPlayParameters(outputName, sampleRate,
                      rates.size() == 1 ? rates.front() : cassette::kStandardBaud, report);
    if (rates.size() < 2) return;
    std::string text;
    for (size_t i = 0; i < rates.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == rates.size() ? " and " : ", ") + std::to_string(rates[i]);
    }
    report.AddLine(BulletLine("Bit rate: " + text + " baud"));
}

}  // namespace

bool EncodeTape(const std::string& tapePath, StepNames& names, StepReport& report,
                const RecordingTarget& target) {
    names.MsrName = target.Name.empty() ? DerivedName(tapePath, "RAW") : target.Name;
    const std::string& outputName = names.MsrName;
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    bool written = RunStepFrame("Convert tape", report, [&] {
        ThrowIfRefused(SameFileRefusal(tapePath, outputName));
        std::vector<std::string> warnings;
        const LoadedTape tape = LoadTape(tapePath, warnings);
        const std::vector<TapeFile>& files = tape.Contents.Files;
        if (files.empty()) {
            throw StepFailure{"Cannot convert " + FileNameToText(tapePath) + ": it holds no files"};
        }
        log("Reading file " + FileNameToText(tapePath));
        for (const std::string& warning : warnings) report.AddLine(WarningLine(warning));
        log("Convert " + std::string(FormatText(tape.Format)) + " of " + FilesText(files.size()) +
            " to MSX tape recording " + FileNameToText(outputName));
        // A .tsx file's blocks keep their own rates and timings unless a rate was chosen.
        const bool timed = tape.Format == TapeFormat::Tsx && !target.BaudChosen;
        TapeSignals signals(files, timed, target.Baud);
        LogRates(outputName, target.SampleRate, signals.Rates(), report);
        log("In PK8020/PK8010 KORVET you can read its files in this order:");

        auto writeFiles = [&](SignalWriter& signal, TapeSignals& timing,
                              const std::function<void(size_t)>& begin,
                              const std::function<void()>& sent) {
            signal.TimeBlocksBy([&](bool header) { return timing.Next(header); });
            for (size_t i = 0; i < files.size(); ++i) {
                begin(i);
                if (i > 0) signal.WriteGap();
                timing.Begin(i);
                WriteFile(files[i], signal, sent);
            }
        };
        const uint64_t bytes =
            RecordingBytesAhead(outputName, target.Baud, [&](SignalWriter& signal) {
                TapeSignals counted(files, timed, target.Baud);
                writeFiles(signal, counted, [](size_t) {}, [] {});
            });
        OutputFile output(outputName);
        std::unique_ptr<RecordingSink> recording =
            OpenRecordingSink(output, target.SampleRate, bytes);
        SignalWriter signal(*recording, target.Baud);
        const uint64_t total = std::accumulate(
            files.begin(), files.end(), uint64_t{0},
            [](uint64_t sum, const TapeFile& file) { return sum + file.Data.size(); });
        ProgressMeter progress(report, total);
        uint64_t position = 0;
        writeFiles(
            signal, signals, [&](size_t i) { LogFile(files[i], i + 1, files.size(), report); },
            [&] { progress.Update(++position); });
        recording->Finish();
        output.Commit();
    });
    if (written) log("Sucessfully!!!");
    return written;
}
