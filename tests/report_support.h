// Shared by the report's tests: a rescue's outcome made by hand, with what the decoder
// measures (the level along the takes, the half-wave lengths, a damaged frame's signal), so
// that the pictures and the page can be drawn without a recording.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "report/canvas.h"
#include "rescue/rescue_step.h"

namespace report_support {

// A frame's signal at `baud` and 44100 Hz, as the decoder keeps it: a cell ahead, the
// 11 cells of `byte` (start bit, the data bits least significant first, two stop bits), a
// cell after; each '1' two periods of a sine, each '0' one. The cells in `unclear` read
// near zero and are doubtful.
inline FrameWaveform Waveform(uint8_t byte, uint16_t unclear = 0, double start = 5.0,
                              double baud = 1200) {
    FrameWaveform waveform;
    waveform.Start = start;
    waveform.SampleSeconds = 1.0 / 44100;
    waveform.Byte = byte;
    waveform.Unclear = unclear;
    waveform.Strength = 0.3f;
    const double cell = 1 / baud;
    std::vector<int> bits{1, 0};  // the cell ahead (a stop bit), then the start bit
    for (int k = 0; k < 8; ++k) bits.push_back(byte >> k & 1);
    bits.insert(bits.end(), {1, 1, 1});
    for (int c = 0; c <= kWaveformCells; ++c) waveform.CellEdges[size_t(c)] = (c + 1) * cell;
    for (int c = 0; c < kWaveformCells; ++c) {
        const float reading = bits[size_t(c) + 1] ? -0.9f : 0.9f;
        waveform.Bits[size_t(c)] = (unclear >> c & 1) ? reading / 10 : reading;
    }
    const auto total = size_t(bits.size() * cell / waveform.SampleSeconds);
    for (size_t i = 0; i < total; ++i) {
        const double t = double(i) * waveform.SampleSeconds;
        const auto c = std::min(bits.size() - 1, size_t(t / cell));
        const double periods = bits[c] ? 2 : 1;
        const double phase = (t - double(c) * cell) / cell * periods;
        waveform.Samples.push_back(float(0.3 * std::sin(2 * std::numbers::pi * phase)));
    }
    for (size_t c = 0; c < bits.size(); ++c) {
        const int halves = bits[c] ? 4 : 2;
        for (int h = 0; h < halves; ++h) {
            waveform.Crossings.push_back((double(c) + double(h) / halves) * cell);
        }
    }
    return waveform;
}

// A level of `rms` from `from` to `to` seconds of a take of `seconds`, quiet elsewhere.
inline SignalLevels Levels(double seconds, double from, double to, float rms = 0.15f) {
    SignalLevels levels;
    levels.Seconds = seconds;
    levels.SliceSeconds = 0.01;
    while (seconds / levels.SliceSeconds > double(kMaxLevelSlices)) levels.SliceSeconds *= 2;
    const auto slices = size_t(std::ceil(seconds / levels.SliceSeconds));
    for (size_t i = 0; i < slices; ++i) {
        const double t = double(i) * levels.SliceSeconds;
        levels.Rms.push_back(t >= from && t < to ? rms : 0.0005f);
    }
    return levels;
}

// Half-waves at `baud`: `ones` of the short length, `zeros` of the long, a few between.
// A neighbour bin that lies outside the histogram (no rate, or a rate so slow that the
// lengths stand in the last bin) gets nothing.
inline HalfWaveHistogram HalfWaves(double baud, uint32_t ones, uint32_t zeros) {
    HalfWaveHistogram histogram{};
    const HalfWaveThresholds thresholds = ThresholdsAt(baud);
    const auto add = [&histogram](double seconds, int neighbour, uint32_t count) {
        const ptrdiff_t bin = ptrdiff_t(HalfWaveBin(seconds)) + neighbour;
        if (bin >= 0 && bin < ptrdiff_t(histogram.size())) histogram[size_t(bin)] += count;
    };
    add(thresholds.Short, 0, ones);
    add(thresholds.Short, 1, ones / 3);
    add(thresholds.Long, 0, zeros);
    add(thresholds.Long, -1, zeros / 4);
    add(thresholds.Boundary, 0, 2);
    return histogram;
}

// A file of the tape named `name` (six bytes), in take 0 from `start` to `end` seconds.
inline RescuedFile File(TapeFileKind kind, std::string name, double start, double end,
                        double baud = 1200) {
    RescuedFile file;
    file.File.Kind = kind;
    file.File.Name = std::move(name);
    file.File.Data.assign(size_t((end - start - 3) * baud / 11), 'A');
    file.Start = start;
    file.End = end;
    file.HeaderBaud = baud;
    file.Baud = baud;
    file.Level = 0.2;
    file.SignalToNoise = 31.5;
    file.HalfWaves = HalfWaves(baud, 4000, 3000);
    return file;
}

// A damaged frame of `file` at `offset`, with the signal of its frame kept.
inline void AddDamage(RescuedFile& file, int64_t offset, FrameDamageKind kind,
                      uint16_t unclear = 0) {
    FrameDamageAt damage;
    damage.Offset = offset;
    damage.Time = file.Start + 3 + double(offset) * 11 / file.Baud;
    damage.Take = file.Take;
    damage.Kind = kind;
    damage.Waveform = std::make_shared<FrameWaveform>(
        Waveform(uint8_t(0x41 + offset % 20), unclear, damage.Time - 1 / file.Baud, file.Baud));
    file.Damage.push_back(damage);
}

// One take of `seconds` holding the files; each file's span is loud.
inline RescueOutcome Outcome(std::vector<RescuedFile> files, double seconds,
                             std::string take = "T.wav") {
    RescueOutcome outcome;
    outcome.Result = RescueResult::Clean;
    outcome.Directory = "T.wav.files/";
    outcome.Takes.push_back(std::move(take));
    SignalLevels levels = Levels(seconds, 0, 0);
    for (const RescuedFile& file : files) {
        const SignalLevels loud = Levels(seconds, file.Start, file.End);
        for (size_t i = 0; i < levels.Rms.size(); ++i) {
            levels.Rms[i] = std::max(levels.Rms[i], loud.Rms[i]);
        }
        if (file.Damaged()) outcome.Result = RescueResult::Damaged;
    }
    outcome.Levels.push_back(std::move(levels));
    for (size_t i = 0; i < files.size(); ++i) {
        outcome.Paths.push_back({outcome.Directory + RescuedFileNames(files[i], i + 1)[0]});
    }
    outcome.Files = std::move(files);
    return outcome;
}

// Two files, the first with a damaged spot of two frames and one of a doubtful bit.
inline RescueOutcome SmallOutcome() {
    RescuedFile game = File(TapeFileKind::Basic, "GAME  ", 1, 12);
    AddDamage(game, 100, FrameDamageKind::BadStopBit);
    AddDamage(game, 101, FrameDamageKind::BadStopBit);
    AddDamage(game, 300, FrameDamageKind::UnclearBit, 1 << 4);
    RescuedFile text = File(TapeFileKind::Text, "README", 14, 22, 2400);
    return Outcome({game, text}, 25);
}

// Whether a pixel is of `color`, within a few steps for the smoothing of edges and a browser's
// rounding.
inline bool IsColor(uint32_t rgb, Color color, int tolerance = 3) {
    auto near = [&](int value, int wanted) { return std::abs(value - wanted) <= tolerance; };
    return near(int(rgb >> 16 & 0xFF), color.R) && near(int(rgb >> 8 & 0xFF), color.G) &&
           near(int(rgb & 0xFF), color.B);
}

// The pixels of `color` in each column of the picture.
inline std::vector<int> ColumnCounts(const PngPixels& pixels, Color color) {
    std::vector<int> counts(size_t(pixels.Width), 0);
    for (int y = 0; y < pixels.Height; ++y) {
        for (int x = 0; x < pixels.Width; ++x) counts[size_t(x)] += IsColor(pixels.At(x, y), color);
    }
    return counts;
}

inline int CountOf(const PngPixels& pixels, Color color) {
    int count = 0;
    for (int column : ColumnCounts(pixels, color)) count += column;
    return count;
}

// The columns where `color` stands at least `least` pixels high, as runs: the middle of each.
inline std::vector<double> MarkedColumns(const PngPixels& pixels, Color color, int least) {
    std::vector<double> middles;
    const std::vector<int> counts = ColumnCounts(pixels, color);
    for (size_t x = 0; x < counts.size();) {
        if (counts[x] < least) {
            ++x;
            continue;
        }
        size_t end = x;
        while (end < counts.size() && counts[end] >= least) ++end;
        middles.push_back((double(x) + double(end) - 1) / 2);
        x = end;
    }
    return middles;
}

// The column of the highest count of `color` from `from` on.
inline int TallestColumn(const PngPixels& pixels, Color color, int from = 0) {
    const std::vector<int> counts = ColumnCounts(pixels, color);
    return int(std::max_element(counts.begin() + from, counts.end()) - counts.begin());
}

inline size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace report_support
