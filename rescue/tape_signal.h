// What the rescue decoder measured of the signal while it read, kept so that the tape can be
// shown as pictures (the tape view, the HTML report) without reading the recording again:
// the level along the whole recording, the lengths of the half-waves in each block, and the
// signal around each damaged spot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The band-passed signal's level along a whole recording, in slices of equal time. When the
// slices would pass kMaxLevelSlices, two neighbours become one of twice the length, so that
// a recording of any length keeps at most that many.
inline constexpr size_t kMaxLevelSlices = 1 << 16;
inline constexpr double kFirstSliceSeconds = 0.01;

struct SignalLevels {
    double SliceSeconds = kFirstSliceSeconds;
    std::vector<float> Rms;  // one per slice, full scale 1; the last slice may be shorter
    double Seconds = 0;      // the length of the recording

    // The root mean square over [from, to) seconds, of the slices that part covers.
    float RmsBetween(double from, double to) const;
};

// The level of `columns` equal stretches of [from, to) seconds, for a strip of the level.
std::vector<float> LevelColumns(const SignalLevels& levels, double from, double to,
                                size_t columns);

// A level in dB below full scale, from -60 (and quieter) to 0.
double LevelDecibels(double rms);
inline constexpr double kQuietestDecibels = -60;

// Half-wave lengths as they came, in bins of kHalfWaveBinSeconds: at 1200 baud a '1' makes
// half-waves of about 208 us, a '0' of about 417 us; at 2400 baud half as long. The last bin
// holds everything longer.
inline constexpr double kHalfWaveBinSeconds = 8e-6;
inline constexpr size_t kHalfWaveBins = 100;
using HalfWaveHistogram = std::array<uint32_t, kHalfWaveBins>;

// Where a half-wave's length falls in the histogram.
size_t HalfWaveBin(double seconds);
// The middle of a bin, in seconds.
double HalfWaveBinSeconds(size_t bin);

// The lengths that the decoder worked with at a bit rate, in seconds: a leader is made of
// half-waves within LeaderLow..LeaderHigh of its mean (the short one of a '1'), that is within
// kHalfWaveTolerance of it; a '1' gives half-waves of Short, a '0' of Long, and Boundary lies
// between the two.
inline constexpr double kHalfWaveTolerance = 0.25;
struct HalfWaveThresholds {
    double Short = 0;
    double Long = 0;
    double Boundary = 0;
    double LeaderLow = 0;
    double LeaderHigh = 0;
};
HalfWaveThresholds ThresholdsAt(double baud);

// The two peaks of a histogram: the highest bin below the boundary between the tones of
// `baud`, and the highest above it (0 seconds where a side holds nothing).
struct HalfWavePeaks {
    double Short = 0;
    double Long = 0;
};
HalfWavePeaks PeaksOf(const HalfWaveHistogram& histogram, double baud);

// The signal around one damaged frame as the decoder saw it, after its band-pass: from a
// cell ahead of the frame's start bit to a cell after its last stop bit, with the cells as
// they were read. Times are in seconds from the window's first sample.
inline constexpr int kWaveformCells = 11;  // start bit, 8 data bits, 2 stop bits
// The waveforms are kept of the first this many damaged frames of a recording.
inline constexpr size_t kMaxWaveforms = 512;

struct FrameWaveform {
    double Start = 0;          // seconds from the start of the recording, of Samples[0]
    double SampleSeconds = 0;  // between two samples kept (a recording at a high rate is thinned)
    std::vector<float> Samples;     // full scale 1, turned so that a start bit begins low
    std::vector<double> Crossings;  // each zero crossing the decoder timed in the window
    std::array<double, kWaveformCells + 1> CellEdges{};  // each cell's start, then the last's end
    // Each cell's reading in units of the signal's strength: above 0 a '0', below 0 a '1'.
    std::array<float, kWaveformCells> Bits{};
    uint16_t Unclear = 0;  // bit k: cell k could be either value
    uint8_t Byte = 0;      // as decoded: data bit k is cell k + 1, least significant first
    float Strength = 0;    // the signal's strength there (a clean cell's quarter), full scale 1

    double Seconds() const { return SampleSeconds * double(Samples.size()); }
    bool CellUnclear(int cell) const { return (Unclear >> cell) & 1; }
    // The bit a cell read as.
    int CellBit(int cell) const { return Bits[size_t(cell)] < 0 ? 1 : 0; }
};

// The half-waves of a waveform: between two crossings each, numbered from 1.
struct NumberedHalfWave {
    int Number = 0;
    double From = 0;  // seconds from the window's first sample
    double To = 0;
};
std::vector<NumberedHalfWave> HalfWavesOf(const FrameWaveform& waveform);
