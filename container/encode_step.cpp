// A container's files as one recording: each as its encoder writes it, a gap between them.
#include <numeric>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "container/containers.h"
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

}  // namespace

bool EncodeTape(const std::string& tapePath, StepNames& names, StepReport& report,
                const RecordingTarget& target) {
    names.MsrName = target.Name.empty() ? DerivedName(tapePath, "RAW") : target.Name;
    const std::string& outputName = names.MsrName;
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    log("Reading file " + FileNameToText(tapePath));
    bool written = RunStepFrame("Convert tape", report, [&] {
        ThrowIfRefused(SameFileRefusal(tapePath, outputName));
        std::vector<std::string> warnings;
        const LoadedTape tape = LoadTape(tapePath, warnings);
        for (const std::string& warning : warnings) report.AddLine(WarningLine(warning));
        const std::vector<TapeFile>& files = tape.Contents.Files;
        if (files.empty()) {
            throw StepFailure{"Cannot convert " + FileNameToText(tapePath) + ": it holds no files"};
        }
        log("Convert " + std::string(FormatText(tape.Format)) + " of " + FilesText(files.size()) +
            " to MSX tape recording " + FileNameToText(outputName));
        LogPlayParameters(target.SampleRate, target.Baud, report);
        log("In PK8020/PK8010 KORVET you can read its files in this order:");

        auto writeFiles = [&](SignalWriter& signal, const std::function<void(size_t)>& begin,
                              const std::function<void()>& sent) {
            for (size_t i = 0; i < files.size(); ++i) {
                begin(i);
                if (i > 0) signal.WriteGap();
                WriteFile(files[i], signal, sent);
            }
        };
        const uint64_t bytes =
            RecordingBytesAhead(outputName, target.Baud, [&](SignalWriter& signal) {
                writeFiles(signal, [](size_t) {}, [] {});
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
            signal, [&](size_t i) { LogFile(files[i], i + 1, files.size(), report); },
            [&] { progress.Update(++position); });
        recording->Finish();
        output.Commit();
    });
    if (written) log("Sucessfully!!!");
    return written;
}
