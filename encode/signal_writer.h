// Turns bits, framed bytes, leaders and the gap into samples of the recording.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "audio/recording_sink.h"
#include "format/cassette.h"

// How one block goes on the tape: its bit rate (1200 or 2400), its leader in '1' bits of
// that rate, and the silence after it, in samples.
struct BlockSignal {
    int Baud = cassette::kStandardBaud;
    int LeaderBits = cassette::kLongLeaderBits;
    int PauseSamples = cassette::kGapSamples;
};

// The signal of each block in turn, asked as the block begins; `header` tells a header
// block from a data block.
using BlockSignals = std::function<BlockSignal(bool header)>;

class SignalWriter {
public:
    // At 1200 baud (the cassette format as described) or 2400 baud, whose bit cells are
    // half as long and whose leaders send twice the bits.
    explicit SignalWriter(RecordingSink& output, int baud = cassette::kStandardBaud);

    void WriteOneBit();
    void WriteZeroBit();
    void WriteTapeByte(uint8_t value);
    // The first six bytes of the name, each framed.
    void WriteTapeName(std::string_view name);
    // A 16-bit address, low byte first.
    void WriteAddress(uint16_t address);

    // Long leader, the type byte ten times, the tape name.
    void WriteHeaderBlock(uint8_t typeByte, std::string_view tapeName);
    // Gap, then short leader: what stands ahead of every data block's payload.
    void OpenDataBlock();
    // The silence of the gap: ahead of a data block, and between the files of a tape; with
    // timed blocks, the pause of the block before.
    void WriteGap();
    void WriteShortLeader();

    // From now on each block takes its rate, leader and pause from `signals` (a container's
    // own timing); without it every block is at the writer's rate with the usual leaders.
    void TimeBlocksBy(BlockSignals signals) { Signals = std::move(signals); }

    // The bit cells of a '1' and a '0': low first, high last, as little-endian samples.
    struct BitCell {
        std::array<uint8_t, cassette::kBytesPerBit> Bytes{};
        size_t Size = 0;
    };

private:
    void WriteOneBits(int count);
    // The leader of a block that begins now, in '1' bits, after taking the block's signal.
    int BeginBlock(bool header);
    void UseBaud(int baud);

    RecordingSink& Output;
    int Baud = cassette::kStandardBaud;
    const BitCell* One = nullptr;
    const BitCell* Zero = nullptr;
    int PauseSamples = cassette::kGapSamples;  // after the block written last
    BlockSignals Signals;
};
