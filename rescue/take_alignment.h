// The takes lined up with each other: each block of the tape once, with every take's reading
// of it, and each of its frames from a take that read it cleanly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "rescue/rescue_decoder.h"
#include "rescue/rescued_tape.h"
#include "rescue/takes.h"

// One block of the tape, each frame from the reading that had it cleanly; its times, rate
// and signal are those of its first reading.
struct MergedBlock {
    std::vector<uint8_t> Bytes;
    std::vector<FrameDamageAt> Damage;  // offsets in the block
    std::vector<MendedFrame> Mended;    // offsets in the block
    std::vector<TakeReading> Readings;  // every take's reading of it, the first's first
    size_t Take = 0;
    double Start = 0, End = 0, Baud = 0, LeaderSeconds = 0, Pause = 0;
    double Level = 0, SignalToNoise = 0;
    HalfWaveHistogram HalfWaves{};
    std::shared_ptr<const FrameWaveform> CutWaveform;
    bool CutByRecordingsEnd = false;  // as its first take read it, and no take read on past it

    bool Clean(size_t offset) const {
        return std::none_of(Damage.begin(), Damage.end(), [&](const FrameDamageAt& d) {
            return d.Offset == int64_t(offset);
        });
    }
    // The signal went away inside it.
    bool Cut() const {
        return std::any_of(Damage.begin(), Damage.end(), [](const FrameDamageAt& d) {
            return d.Kind == FrameDamageKind::Dropout;
        });
    }
};

// Every take's blocks in the tape's order, each block of the tape once with all its readings.
// Blocks that two takes read alike by their bytes tell where the takes stand against each
// other (and their rates how fast each ran); every block of a take then joins the block of the
// others that starts where it starts, unless its length or bytes say that another block stands
// there, and one that joins none goes in at its place. Where takes that read a frame cleanly
// read it differently, the frame is damage.
std::vector<MergedBlock> LineUpTakes(const std::vector<Take>& takes);
