#include "decode/tape_reader.h"

#include "encode/cassette.h"

bool TapeReader::SeekStartBit() {
    uint8_t c;
    while (Input.ReadByte(c)) {
        Progress.Update(Input.Position());
        if (c == '0') {
            Input.StepBack();
            return true;
        }
    }
    return false;
}

bool TapeReader::ReadTapeByte(uint8_t& byte) {
    uint8_t frame[cassette::kFrameBits];
    if (Input.Read(frame, sizeof frame) < sizeof frame) return false;
    byte = 0;
    for (int k = 0; k < 8; ++k) {
        if (frame[1 + k] == '1') byte |= static_cast<uint8_t>(1u << k);
    }
    if (frame[0] != '0' || frame[9] != '1' || frame[10] != '1') ++Damaged;
    return true;
}
