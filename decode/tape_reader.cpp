#include "decode/tape_reader.h"

#include <algorithm>
#include <cstring>

#include "format/cassette.h"

bool TapeReader::SeekStartBit() {
    // Scan the buffer for the '0', stopping wherever the progress falls due, so that every
    // percentage is still set as if after each character.
    for (auto chunk = Input.Buffered(); !chunk.empty(); chunk = Input.Buffered()) {
        uint64_t position = Input.Position();
        uint64_t due = std::max(Progress.DuePosition(), position + 1);
        size_t span = static_cast<size_t>(std::min<uint64_t>(chunk.size(), due - position));
        auto zero = static_cast<const uint8_t*>(std::memchr(chunk.data(), '0', span));
        size_t skipped = zero ? size_t(zero - chunk.data()) + 1 : span;
        Input.Skip(skipped);
        Progress.Update(Input.Position());
        if (zero) {
            Input.StepBack();
            return true;
        }
    }
    return false;
}

bool TapeReader::ReadTapeByte(uint8_t& byte) {
    uint8_t copy[cassette::kFrameBits];
    const uint8_t* frame = copy;
    auto buffered = Input.Buffered();
    if (buffered.size() >= sizeof copy) {
        frame = buffered.data();
        Input.Skip(sizeof copy);
    } else if (Input.Read(copy, sizeof copy) < sizeof copy) {
        return false;
    }
    unsigned value = 0;
    for (int k = 0; k < 8; ++k) value |= unsigned(frame[1 + k] == '1') << k;
    byte = static_cast<uint8_t>(value);
    if (frame[0] != '0' || frame[9] != '1' || frame[10] != '1') ++Damaged;
    return true;
}
