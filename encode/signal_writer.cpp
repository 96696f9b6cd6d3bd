#include "encode/signal_writer.h"

namespace {

using BitCell = SignalWriter::BitCell;

// A bit cell of `cycles` cycles in `samples` samples: each cycle low, then high. When a
// cycle has an odd number of samples its low half gets the extra one (a '1' at 2400 baud:
// 5 low, 4 high, twice).
constexpr BitCell MakeBitCell(int samples, int cycles) {
    BitCell cell{};
    const int cycle = samples / cycles;
    for (int i = 0; i < samples; ++i) {
        int16_t sample = i % cycle < (cycle + 1) / 2 ? cassette::kLow : cassette::kHigh;
        auto bits = static_cast<uint16_t>(sample);
        cell.Bytes[2 * size_t(i)] = static_cast<uint8_t>(bits & 0xFF);
        cell.Bytes[2 * size_t(i) + 1] = static_cast<uint8_t>(bits >> 8);
    }
    cell.Size = 2 * size_t(samples);
    return cell;
}

constexpr int kOneCycles = cassette::kOneBitPulses / 2;
constexpr int kZeroCycles = cassette::kZeroBitPulses / 2;
constexpr int kDoubleSamples = cassette::SamplesPerBitAt(cassette::kDoubleBaud);

constexpr BitCell kOneCell = MakeBitCell(cassette::kSamplesPerBit, kOneCycles);
constexpr BitCell kZeroCell = MakeBitCell(cassette::kSamplesPerBit, kZeroCycles);
constexpr BitCell kDoubleOneCell = MakeBitCell(kDoubleSamples, kOneCycles);
constexpr BitCell kDoubleZeroCell = MakeBitCell(kDoubleSamples, kZeroCycles);

}  // namespace

SignalWriter::SignalWriter(RecordingSink& output, int baud) : Output(output) { UseBaud(baud); }

void SignalWriter::UseBaud(int baud) {
    Baud = baud;
    One = baud == cassette::kDoubleBaud ? &kDoubleOneCell : &kOneCell;
    Zero = baud == cassette::kDoubleBaud ? &kDoubleZeroCell : &kZeroCell;
}

int SignalWriter::BeginBlock(bool header) {
    if (!Signals) {
        return cassette::LeaderBitsAt(header ? cassette::kLongLeaderBits
                                             : cassette::kShortLeaderBits,
                                      Baud);
    }
    const BlockSignal signal = Signals(header);
    UseBaud(signal.Baud);
    PauseSamples = signal.PauseSamples;
    return signal.LeaderBits;
}

void SignalWriter::WriteOneBit() { Output.Write(One->Bytes.data(), One->Size); }

void SignalWriter::WriteZeroBit() { Output.Write(Zero->Bytes.data(), Zero->Size); }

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

void SignalWriter::WriteAddress(uint16_t address) {
    WriteTapeByte(static_cast<uint8_t>(address & 0xFF));
    WriteTapeByte(static_cast<uint8_t>(address >> 8));
}

void SignalWriter::WriteOneBits(int count) {
    for (int i = 0; i < count; ++i) WriteOneBit();
}

void SignalWriter::WriteHeaderBlock(uint8_t typeByte, std::string_view tapeName) {
    WriteOneBits(BeginBlock(true));
    for (int i = 0; i < cassette::kTypeByteCount; ++i) WriteTapeByte(typeByte);
    WriteTapeName(tapeName);
}

void SignalWriter::OpenDataBlock() {
    WriteGap();
    WriteShortLeader();
}

// The pause of the block before, which the container times after it.
void SignalWriter::WriteGap() { Output.WriteZeros(size_t(PauseSamples) * 2); }

void SignalWriter::WriteShortLeader() { WriteOneBits(BeginBlock(false)); }
