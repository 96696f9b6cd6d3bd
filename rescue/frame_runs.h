// Frames of a file side by side, as runs: the damaged spots that the log, the tape view and the
// report name, and the mended frames that the log lists.
#pragma once

#include <cstddef>
#include <vector>

#include "rescue/rescue_decoder.h"
#include "rescue/rescued_tape.h"

// A run of frames: indices of its first and last frame into a list of frames by offset.
struct FrameRun {
    size_t First = 0;
    size_t Last = 0;
};

// The runs of `frames` (FrameDamageAt or MendedFrame, by offset): each next frame joins the run
// when it stands right after the run's last, in the same part of the file (the header, the
// addresses or the data), and `same(last, frame)` lets it.
template <typename Frame, typename Same>
std::vector<FrameRun> FrameRunsOf(const RescuedFile& file, const std::vector<Frame>& frames,
                                  Same same) {
    std::vector<FrameRun> runs;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        if (!runs.empty()) {
            const Frame& last = frames[runs.back().Last];
            if (frame.Offset == last.Offset + 1 && same(last, frame) &&
                FramePlaceOf(file, frame.Offset).In == FramePlaceOf(file, last.Offset).In) {
                runs.back().Last = i;
                continue;
            }
        }
        runs.push_back({i, i});
    }
    return runs;
}

// A damaged spot of a file: a run of damaged frames side by side, of one kind, read by one
// take, in one part of the file (as the log names them); indices into RescuedFile::Damage.
using DamageSpot = FrameRun;
std::vector<DamageSpot> DamageSpotsOf(const RescuedFile& file);
// The waveform kept for a spot: of its first frame that has one, or null.
const FrameWaveform* WaveformOf(const RescuedFile& file, const DamageSpot& spot);
