#include "encode/encoder_run.h"

#include <string>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "audio/recording_names.h"
#include "format/cassette.h"
#include "encode/recording_count.h"

namespace {

void LogOpeningLines(const EncoderRecipe& recipe, std::string_view sourceName,
                     const std::string& outputName, const TapeNameBytes& tapeName,
                     int sampleRate, int baud, StepReport& report) {
    auto log = [&](std::string_view text) { report.AddLine(BulletLine(text)); };
    // The name as the machine will show it: its bytes through the code page.
    const std::string shownName = TapeBytesToText(tapeName.Bytes);
    log("Reading file " + FileNameToText(sourceName));
    log("Convert source to MSX tape " + std::string(recipe.KindText) + " " +
        FileNameToText(outputName));
    LogPlayParameters(outputName, sampleRate, baud, report);
    log("Set MSX filename to [" + shownName + "]");
    if (tapeName.Replaced) {
        report.AddLine(WarningLine("The tape name of " + FileNameToText(sourceName) +
                                   " has ? for characters that code page 866 lacks"));
    }
    log("In PK8020/PK8010 KORVET you can read this file:");
    log("LOAD \"CAS:" + shownName + std::string(recipe.HintEnding));
    if (!recipe.ExtraLine.empty()) log(recipe.ExtraLine);
}

// A machine-code image must fit below the top of memory.
std::string SizeRefusal(const EncoderRecipe& recipe, const InputFile& source) {
    if (recipe.MaxSize == 0 || source.Size() <= recipe.MaxSize) return {};
    return "Cannot convert " + FileNameToText(source.Name()) + ": it has " +
           std::to_string(source.Size()) +
           " bytes, a machine-code file loaded at 9000h holds at most " +
           std::to_string(recipe.MaxSize);
}

}  // namespace

void LogPlayParameters(std::string_view outputName, int sampleRate, int baud,
                       StepReport& report) {
    auto log = [&](std::string_view text) { report.AddLine(BulletLine(text)); };
    log("Open this file in your Wave Editor or Player with following params:");
    log("Sample rate: " + std::to_string(sampleRate) + " Hz");
    if (RecordingFormatOfName(outputName) == RecordingFormat::Flac) {
        // Compressed: the samples are 16-bit, but a player decodes them, in no byte order.
        log("Sample type: 16 Bit FLAC");
    } else {
        // RAW and WAV hold the samples as they are.
        log("Sample type: 16 Bit PCM");
        log("Signed");
        log("Byte order: Little-endian");
    }
    log("Chanels: Mono");
    if (baud != cassette::kStandardBaud) log("Bit rate: " + std::to_string(baud) + " baud");
}

bool RunEncoder(const EncoderRecipe& recipe, std::string_view sourceName, StepNames& names,
                StepReport& report, const RecordingTarget& target) {
    std::string source(sourceName);
    names.MsrName = target.Name.empty() ? DerivedName(source, "RAW") : target.Name;
    const std::string& outputName = names.MsrName;
    const TapeNameBytes tapeName = TapeName(outputName);
    FileStep step{
        recipe.Caption, source, outputName,
        [&](const InputFile& input) {
            std::string refusal = SizeRefusal(recipe, input);
            return refusal.empty() && recipe.Refuse ? recipe.Refuse(input) : refusal;
        },
        [&](InputFile& input, OutputFile& output) {
            // Counted off a second reading of the source, without progress.
            const uint64_t bytes =
                RecordingBytesAhead(output.Name(), target.Baud, [&](SignalWriter& signal) {
                    InputFile again(input.Name());
                    NullReport quiet;
                    ProgressMeter progress(quiet, again.Size());
                    signal.WriteHeaderBlock(recipe.TypeByte, tapeName.Bytes);
                    recipe.WritePayload(again, signal, progress);
                });
            std::unique_ptr<RecordingSink> recording =
                OpenRecordingSink(output, target.SampleRate, bytes);
            SignalWriter signal(*recording, target.Baud);
            signal.WriteHeaderBlock(recipe.TypeByte, tapeName.Bytes);
            ProgressMeter progress(report, input.Size());
            recipe.WritePayload(input, signal, progress);
            recording->Finish();
        },
        [&] {
            LogOpeningLines(recipe, source, outputName, tapeName, target.SampleRate, target.Baud,
                            report);
        }};
    if (!RunFileStep(step, report)) return false;
    report.AddLine(BulletLine("Sucessfully!!!"));
    return true;
}
