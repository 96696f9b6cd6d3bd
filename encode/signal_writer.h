// Turns bits, framed bytes, leaders and the gap into samples of the recording.
#pragma once

#include <cstdint>
#include <string_view>

#include "audio/recording_sink.h"

class SignalWriter {
public:
    explicit SignalWriter(RecordingSink& output) : Output(output) {}

    void WriteOneBit();
    void WriteZeroBit();
    void WriteTapeByte(uint8_t value);
    // The first six bytes of the name, each framed.
    void WriteTapeName(std::string_view name);

    // Long leader, the type byte ten times, the tape name.
    void WriteHeaderBlock(uint8_t typeByte, std::string_view tapeName);
    // Gap, then short leader: what stands ahead of every data block's payload.
    void OpenDataBlock();

private:
    void WriteOneBits(int count);

    RecordingSink& Output;
};
