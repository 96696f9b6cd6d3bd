#include "format/cassette.h"
#include "encode/encoder_run.h"
#include "encode/encoders.h"

namespace {

// One data block: the image unchanged, then three zero bytes.
void WriteBasicPayload(InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
    signal.OpenDataBlock();
    ForEachSourceByte(source, progress, [&](uint8_t byte) { signal.WriteTapeByte(byte); });
    for (int i = 0; i < cassette::kBasicTrailerBytes; ++i) signal.WriteTapeByte(0x00);
}

}  // namespace

const EncoderRecipe kBasicRecipe{"BASIC file", "\"", "", "Convert BASIC file",
                                     cassette::kTypeBasic, 0, WriteBasicPayload};

bool EncodeBasicFile(std::string_view sourceName, StepNames& names, StepReport& report) {
    return RunEncoder(kBasicRecipe, sourceName, names, report, {});
}
