// Turns bits, framed bytes, leaders and the gap into samples of the recording.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "audio/recording_sink.h"
#include "format/cassette.h"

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
    // The silence of the gap: ahead of a data block, and between the files of a tape.
    void WriteGap();
    void WriteShortLeader();

    // The bit cells of a '1' and a '0': low first, high last, as little-endian samples.
    struct BitCell {
        std::array<uint8_t, cassette::kBytesPerBit> Bytes{};
        size_t Size = 0;
    };

private:
    void WriteOneBits(int count);

    RecordingSink& Output;
    int Baud;
    const BitCell& One;
    const BitCell& Zero;
};
