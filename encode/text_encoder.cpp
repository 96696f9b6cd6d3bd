#include "encode/cassette.h"
#include "encode/encoder_run.h"
#include "encode/encoders.h"

namespace {

// Blocks of 256 bytes, each behind its own gap and leader; 0x1A fills the last block,
// and one more 0x1A follows it directly.
void WriteTextPayload(InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
    uint8_t blockCounter = 0;  // wraps at 256, the block size
    static_assert(cassette::kTextBlockSize == 256);
    ForEachSourceByte(source, progress, [&](uint8_t byte) {
        if (blockCounter == 0) signal.OpenDataBlock();
        signal.WriteTapeByte(byte);
        ++blockCounter;
    });
    if (blockCounter != 0) {
        for (int i = blockCounter; i < cassette::kTextBlockSize; ++i) {
            signal.WriteTapeByte(cassette::kEndOfText);
        }
    }
    signal.WriteTapeByte(cassette::kEndOfText);
}

}  // namespace

constexpr EncoderRecipe kTextRecipe{"textfile", "\",A", "", "Convert textfile",
                                    cassette::kTypeText, 0, WriteTextPayload};

bool EncodeTextFile(std::string_view sourceName, StepNames& names, StepReport& report) {
    return RunEncoder(kTextRecipe, sourceName, names, report, {});
}
