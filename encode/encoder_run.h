// The run that the three encoders share: log lines, progress, files and header block.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/files.h"
#include "core/names.h"
#include "core/step_report.h"
#include "encode/encoders.h"
#include "encode/signal_writer.h"

// Sends the source's bytes after the header block, updating the progress per byte.
using PayloadWriter =
    std::function<void(InputFile& source, SignalWriter& signal, ProgressMeter& progress)>;

struct EncoderRecipe {
    std::string_view KindText;    // "textfile", as in "Convert source to MSX tape textfile "
    std::string_view HintEnding;  // what follows the tape name in the load hint
    std::string_view ExtraLine;   // logged after the load hint when not empty
    std::string_view Caption;
    uint8_t TypeByte;
    uint64_t MaxSize;             // 0: no limit
    PayloadWriter WritePayload;
    // A further reason to refuse the opened source, or an empty text.
    std::function<std::string(const InputFile&)> Refuse = {};
};

// The three encoders' recipes.
extern const EncoderRecipe kTextRecipe;
extern const EncoderRecipe kBasicRecipe;
extern const EncoderRecipe kBinaryRecipe;

// The binary encoder's run: machine code in the MSX disk layout keeps its own addresses,
// any other is loaded and started at 9000h.
bool RunBinaryEncoder(std::string_view sourceName, StepNames& names, StepReport& report,
                      const RecordingTarget& target);

// The lines that tell a player how to play the recording `outputName`: its sample format as
// the file holds it (a FLAC file's samples have no byte order of their own), and the bit
// rate when it is not the usual 1200 baud.
void LogPlayParameters(std::string_view outputName, int sampleRate, int baud,
                       StepReport& report);

bool RunEncoder(const EncoderRecipe& recipe, std::string_view sourceName, StepNames& names,
                StepReport& report, const RecordingTarget& target);

// Feeds every source byte to `send`, in order, and the progress after each one.
template <typename Send>
void ForEachSourceByte(InputFile& source, ProgressMeter& progress, Send send) {
    uint64_t position = source.Position();
    for (auto chunk = source.ReadChunk(); !chunk.empty(); chunk = source.ReadChunk()) {
        for (uint8_t byte : chunk) {
            send(byte);
            progress.Update(++position);
        }
    }
}
