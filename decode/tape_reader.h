// Reads framed tape bytes from the bit text of Phase 2.
#pragma once

#include <cstdint>

#include "core/files.h"
#include "core/step_report.h"

class TapeReader {
public:
    TapeReader(InputFile& input, ProgressMeter& progress) : Input(input), Progress(progress) {}

    // Skips to the next '0', the start bit of a frame, leaving it to be read next.
    // Sets the progress after every character. False at the end of the input.
    bool SeekStartBit();

    // The byte of the next 11-character frame: data bits least significant first, a bit
    // is 1 for '1' and 0 for anything else. False when the input ends inside the frame.
    bool ReadTapeByte(uint8_t& byte);

    void UpdateProgress() { Progress.Update(Input.Position()); }

    // Frames whose start bit is not '0' or whose stop bits are not '1'; each is still read.
    uint64_t DamagedFrames() const { return Damaged; }

private:
    InputFile& Input;
    ProgressMeter& Progress;
    uint64_t Damaged = 0;
};
