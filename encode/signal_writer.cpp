#include "encode/signal_writer.h"

#include <array>

#include "encode/cassette.h"

namespace {

using BitCell = std::array<uint8_t, cassette::kBytesPerBit>;

// One bit cell: `halfWave` samples low, then high, alternating, as little-endian bytes.
constexpr BitCell MakeBitCell(int halfWave) {
    BitCell cell{};
    for (int i = 0; i < cassette::kSamplesPerBit; ++i) {
        int16_t sample = (i / halfWave) % 2 == 0 ? cassette::kLow : cassette::kHigh;
        auto bits = static_cast<uint16_t>(sample);
        cell[2 * i] = static_cast<uint8_t>(bits & 0xFF);
        cell[2 * i + 1] = static_cast<uint8_t>(bits >> 8);
    }
    return cell;
}

constexpr BitCell kOneCell = MakeBitCell(cassette::kOneHalfWave);
constexpr BitCell kZeroCell = MakeBitCell(cassette::kZeroHalfWave);

}  // namespace

void SignalWriter::WriteOneBit() { Output.Write(kOneCell.data(), kOneCell.size()); }

void SignalWriter::WriteZeroBit() { Output.Write(kZeroCell.data(), kZeroCell.size()); }

void SignalWriter::WriteTapeByte(uint8_t value) {
    WriteZeroBit();
    for (int k = 0; k < 8; ++k) {
        if (value & (1u << k)) {
            WriteOneBit();
        } else {
            WriteZeroBit();
        }
    }
    WriteOneBit();
    WriteOneBit();
}

void SignalWriter::WriteTapeName(std::string_view name) {
    for (char c : name.substr(0, cassette::kTapeNameLength)) {
        WriteTapeByte(static_cast<uint8_t>(c));
    }
}

void SignalWriter::WriteOneBits(int count) {
    for (int i = 0; i < count; ++i) WriteOneBit();
}

void SignalWriter::WriteHeaderBlock(uint8_t typeByte, std::string_view tapeName) {
    WriteOneBits(cassette::kLongLeaderBits);
    for (int i = 0; i < cassette::kTypeByteCount; ++i) WriteTapeByte(typeByte);
    WriteTapeName(tapeName);
}

void SignalWriter::OpenDataBlock() {
    Output.WriteZeros(cassette::kGapSamples * 2);
    WriteOneBits(cassette::kShortLeaderBits);
}
