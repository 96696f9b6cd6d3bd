// What the rescue decoder keeps of its band-passed signal for the pictures of the tape
// (rescue/tape_signal.h): the level along the whole recording, in slices, and the last stretch
// of the signal with the crossings timed in it, from which a damaged frame's waveform is cut.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "rescue/ring.h"
#include "rescue/tape_signal.h"

// A frame's cells as the decoder read them, in samples from the start of the recording.
struct ReadFrame {
    std::array<double, kWaveformCells> CellStarts{};
    std::array<double, kWaveformCells> Bits{};  // as FrameWaveform::Bits
    uint16_t Unclear = 0;                       // as FrameWaveform::Unclear
    double CellSamples = 0;                     // a cell's length
    uint8_t Byte = 0;
    double Polarity = 1;  // the block's: the samples are turned by it
    double Strength = 0;
};

class SignalHistory {
public:
    // The signal is kept as far back as `waveSeconds`, at least.
    SignalHistory(double sampleRate, double waveSeconds);

    // The loop per sample adds through a Writer that it keeps in its own registers and gives
    // back (Put) when it ends; the waveform ring is written through it as it goes.
    struct Writer {
        float* Wave = nullptr;
        uint64_t WaveMask = 0;
        double SliceSquares = 0;  // of the slice being summed
        uint64_t SliceLeft = 1;   // samples
    };
    Writer Take() { return {Wave.data(), WaveMask, SliceSquares, SliceLeft}; }
    void Put(const Writer& writer) {
        SliceSquares = writer.SliceSquares;
        SliceLeft = writer.SliceLeft;
    }
    // Sample `n` of the band-passed signal.
    void Add(Writer& writer, uint64_t n, double y) {
        writer.Wave[n & writer.WaveMask] = static_cast<float>(y);
        writer.SliceSquares += y * y;
        if (--writer.SliceLeft == 0) {
            writer.SliceLeft = EndSlice(writer.SliceSquares);
            writer.SliceSquares = 0;
        }
    }

    // A crossing timed, in samples. The ring holds the last kCrossingsKept: the decoder makes
    // sure that they reach as far back as the signal kept, at its fastest tone.
    static constexpr size_t kCrossingsKept = 16384;
    void AddCrossing(double at) { Crossings[CrossingCount++] = at; }

    // The signal around a frame, from a cell ahead of it to a cell after it, with its cells
    // as read, while fewer than kMaxWaveforms are kept; null when that many are, or when the
    // history no longer holds all of it. `now`: the sample the ring holds last.
    std::shared_ptr<const FrameWaveform> Waveform(const ReadFrame& frame, double now);
    // A waveform kept has been let go: it no longer counts against the most kept.
    void LetGo() { --WaveformsKept; }

    // The recording has ended after `samples`: the slice begun is the last one.
    void EndLevels(uint64_t samples);
    // The level along the recording so far (all of it after EndLevels).
    const SignalLevels& Levels() const { return LevelsKept; }
    void SetLevels(const SignalLevels& levels) { LevelsKept = levels; }

private:
    uint64_t EndSlice(double squares);

    double Rate;
    SignalLevels LevelsKept;
    uint64_t SliceSamples = 1;
    uint64_t SliceLeft = 1;
    double SliceSquares = 0;

    std::vector<float> Wave;
    uint64_t WaveMask = 0;
    Ring<double, kCrossingsKept> Crossings;
    uint64_t CrossingCount = 0;
    size_t WaveformsKept = 0;
};
