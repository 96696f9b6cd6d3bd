#include "rescue/signal_history.h"

#include <algorithm>
#include <cmath>

namespace {

// At most this many samples a cell are kept of a waveform; a recording at a high rate is
// thinned to it.
constexpr double kWaveformPointsPerCell = 48;

}  // namespace

SignalHistory::SignalHistory(double sampleRate, double waveSeconds) : Rate(sampleRate) {
    SliceSamples = SliceLeft =
        std::max<uint64_t>(1, uint64_t(std::lround(kFirstSliceSeconds * Rate)));
    LevelsKept.SliceSeconds = double(SliceSamples) / Rate;
    size_t history = 1;
    while (double(history) < waveSeconds * Rate) history *= 2;
    Wave.assign(history, 0);
    WaveMask = history - 1;
}

// A slice of the level is complete: returns the samples of the next one. Past the most
// slices kept, neighbours are joined into slices twice as long.
uint64_t SignalHistory::EndSlice(double squares) {
    LevelsKept.Rms.push_back(float(std::sqrt(squares / double(SliceSamples))));
    if (LevelsKept.Rms.size() == kMaxLevelSlices) {
        std::vector<float>& rms = LevelsKept.Rms;
        for (size_t i = 0; i < rms.size() / 2; ++i) {
            const double a = rms[2 * i], b = rms[2 * i + 1];
            rms[i] = float(std::sqrt((a * a + b * b) / 2));
        }
        rms.resize(rms.size() / 2);
        SliceSamples *= 2;
        LevelsKept.SliceSeconds = double(SliceSamples) / Rate;
    }
    SliceLeft = SliceSamples;
    return SliceLeft;
}

void SignalHistory::EndLevels(uint64_t samples) {
    const uint64_t summed = SliceSamples - SliceLeft;
    if (summed > 0) LevelsKept.Rms.push_back(float(std::sqrt(SliceSquares / double(summed))));
    SliceLeft = SliceSamples;
    SliceSquares = 0;
    LevelsKept.Seconds = double(samples) / Rate;
}

std::shared_ptr<const FrameWaveform> SignalHistory::Waveform(const ReadFrame& frame, double now) {
    if (WaveformsKept >= kMaxWaveforms) return nullptr;
    const double cell = frame.CellSamples;
    const double from = std::floor(frame.CellStarts[0] - cell);
    const double frameEnd = frame.CellStarts[kWaveformCells - 1] + cell;
    const double to = std::ceil(frameEnd + cell);
    // The samples are in the ring up to `now`, as far back as it holds.
    if (from < 0 || to > now + 1 || now - from >= static_cast<double>(Wave.size())) {
        return nullptr;
    }
    auto waveform = std::make_shared<FrameWaveform>();
    const auto step =
        static_cast<uint64_t>(std::max(1.0, std::ceil(cell / kWaveformPointsPerCell)));
    waveform->Start = from / Rate;
    waveform->SampleSeconds = static_cast<double>(step) / Rate;
    for (auto n = static_cast<uint64_t>(from); n < static_cast<uint64_t>(to); n += step) {
        waveform->Samples.push_back(static_cast<float>(frame.Polarity * Wave[n & WaveMask]));
    }
    const double end = from + static_cast<double>(waveform->Samples.size() * step);
    uint64_t first = CrossingCount;
    while (first > 0 && CrossingCount - first < Crossings.Size && Crossings[first - 1] >= from) {
        --first;
    }
    for (uint64_t c = first; c < CrossingCount; ++c) {
        if (Crossings[c] < end) waveform->Crossings.push_back((Crossings[c] - from) / Rate);
    }
    for (size_t j = 0; j < kWaveformCells; ++j) {
        waveform->CellEdges[j] = (frame.CellStarts[j] - from) / Rate;
        waveform->Bits[j] = static_cast<float>(frame.Bits[j]);
    }
    waveform->CellEdges[kWaveformCells] = (frameEnd - from) / Rate;
    waveform->Unclear = frame.Unclear;
    waveform->Byte = frame.Byte;
    waveform->Strength = static_cast<float>(frame.Strength);
    ++WaveformsKept;
    return waveform;
}
