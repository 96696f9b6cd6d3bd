#include "encode/cassette.h"
#include "encode/encoder_run.h"
#include "encode/encoders.h"

namespace {

void WriteAddress(SignalWriter& signal, uint16_t address) {
    signal.WriteTapeByte(static_cast<uint8_t>(address & 0xFF));
    signal.WriteTapeByte(static_cast<uint8_t>(address >> 8));
}

// One data block: start, end and execution address, low byte first, then the image.
void WriteBinaryPayload(InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
    signal.OpenDataBlock();
    // The encoder run has refused sizes that do not fit the 16-bit end address.
    auto endAddress = static_cast<uint16_t>(cassette::kBinaryLoadAddress + source.Size() - 1);
    WriteAddress(signal, cassette::kBinaryLoadAddress);
    WriteAddress(signal, endAddress);
    WriteAddress(signal, cassette::kBinaryLoadAddress);
    ForEachSourceByte(source, progress, [&](uint8_t byte) { signal.WriteTapeByte(byte); });
}

}  // namespace

constexpr EncoderRecipe kBinaryRecipe{"binary file", "\",B[,R]", "Set load&run addres to 9000h",
                                      "Convert binary file", cassette::kTypeBinary,
                                      cassette::kBinaryMaxSize, WriteBinaryPayload};

bool EncodeBinaryFile(std::string_view sourceName, StepNames& names, StepReport& report) {
    return RunEncoder(kBinaryRecipe, sourceName, names, report, {});
}
