#include "rescue/tape_signal.h"

#include <algorithm>
#include <cmath>

float SignalLevels::RmsBetween(double from, double to) const {
    if (Rms.empty() || !(SliceSeconds > 0) || !(to > from)) return 0;
    const auto last = double(Rms.size());
    const double first = std::clamp(std::floor(from / SliceSeconds), 0.0, last - 1);
    const double end = std::clamp(std::ceil(to / SliceSeconds), first + 1, last);
    double sum = 0;
    for (auto i = size_t(first); i < size_t(end); ++i) sum += double(Rms[i]) * Rms[i];
    return float(std::sqrt(sum / (end - first)));
}

std::vector<float> LevelColumns(const SignalLevels& levels, double from, double to,
                                size_t columns) {
    std::vector<float> strip(columns, 0);
    const double width = (to - from) / double(columns);
    for (size_t c = 0; c < columns; ++c) {
        const double start = from + width * double(c);
        // A column past the recording's end stays silent.
        if (start < levels.Seconds) strip[c] = levels.RmsBetween(start, start + width);
    }
    return strip;
}

double LevelDecibels(double rms) {
    if (!(rms > 0)) return kQuietestDecibels;
    return std::clamp(20 * std::log10(rms), kQuietestDecibels, 0.0);
}

size_t HalfWaveBin(double seconds) {
    if (!(seconds > 0)) return 0;
    return std::min(size_t(seconds / kHalfWaveBinSeconds), kHalfWaveBins - 1);
}

double HalfWaveBinSeconds(size_t bin) { return (double(bin) + 0.5) * kHalfWaveBinSeconds; }

HalfWaveThresholds ThresholdsAt(double baud) {
    HalfWaveThresholds thresholds;
    if (!(baud > 0)) return thresholds;
    // A cell is four short half-waves of a '1' or two long ones of a '0'.
    thresholds.Short = 1 / (4 * baud);
    thresholds.Long = 2 * thresholds.Short;
    thresholds.Boundary = 1.5 * thresholds.Short;
    thresholds.LeaderLow = (1 - kHalfWaveTolerance) * thresholds.Short;
    thresholds.LeaderHigh = (1 + kHalfWaveTolerance) * thresholds.Short;
    return thresholds;
}

HalfWavePeaks PeaksOf(const HalfWaveHistogram& histogram, double baud) {
    const size_t boundary = HalfWaveBin(ThresholdsAt(baud).Boundary);
    HalfWavePeaks peaks;
    uint32_t shortest = 0, longest = 0;
    for (size_t bin = 0; bin < histogram.size(); ++bin) {
        uint32_t& best = bin < boundary ? shortest : longest;
        if (histogram[bin] > best) {
            best = histogram[bin];
            (bin < boundary ? peaks.Short : peaks.Long) = HalfWaveBinSeconds(bin);
        }
    }
    return peaks;
}

std::vector<NumberedHalfWave> HalfWavesOf(const FrameWaveform& waveform) {
    std::vector<NumberedHalfWave> halfWaves;
    for (size_t i = 1; i < waveform.Crossings.size(); ++i) {
        halfWaves.push_back({int(i), waveform.Crossings[i - 1], waveform.Crossings[i]});
    }
    return halfWaves;
}
