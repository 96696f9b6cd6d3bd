#include "app/tape_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rescue/tape_signal.h"

namespace {

constexpr char32_t kEighths[] = {U' ', U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
constexpr int kAxisSpacing = 5;  // columns between two labels of the axis at least

std::string Microseconds(double seconds) { return std::to_string(std::lround(seconds * 1e6)); }

std::string FileLine(const RescuedFile& file, const TTakeFile& shown) {
    std::string line = FileInMessage(file.File, shown.File + 1) + ": ";
    line += file.NoData ? "a header without its data block, "
                        : BytesText(file.File.Data.size()) + " ";
    line += "at " + std::to_string(std::lround(file.Baud)) + " baud, " +
            FixedText(shown.Start, 2) + " s to " + FixedText(shown.End, 2) + " s";
    return line;
}

std::string SignalLine(const RescuedFile& file) {
    const double decibels = LevelDecibels(file.Level);
    std::string line = decibels <= kQuietestDecibels
                           ? "Level below -60 dBFS"
                           : "Level " + FixedText(decibels, 1) + " dBFS";
    line += ", signal to noise " + FixedText(file.SignalToNoise, 1) + " dB, ";
    const size_t damaged = file.Damage.size();
    line += damaged == 0 ? std::string("no damage")
                         : std::to_string(damaged) +
                               (damaged == 1 ? " damaged frame" : " damaged frames");
    return line;
}

// The histogram, its bins gathered into columns: one column for every `binsPerColumn` bins.
class THistogramPicture {
public:
    THistogramPicture(const RescuedFile& file, int width)
        : File(file), BinsPerColumn(std::max<int>(1, int((kHalfWaveBins + size_t(width) - 1) /
                                                         size_t(std::max(width, 1))))) {
        Counts.assign((kHalfWaveBins + size_t(BinsPerColumn) - 1) / size_t(BinsPerColumn), 0);
        for (size_t bin = 0; bin < kHalfWaveBins; ++bin) {
            Counts[bin / size_t(BinsPerColumn)] += file.HalfWaves[bin];
        }
        Most = *std::max_element(Counts.begin(), Counts.end());
    }

    bool Empty() const { return Most == 0; }
    int ColumnOf(double seconds) const { return int(HalfWaveBin(seconds)) / BinsPerColumn; }
    double ColumnMicroseconds() const { return BinsPerColumn * kHalfWaveBinSeconds * 1e6; }

    void DrawBars(TPage& page, int top, int rows, const TTapeColors& colors) const {
        const HalfWavePeaks peaks = PeaksOf(File.HalfWaves, File.Baud);
        for (size_t x = 0; x < Counts.size(); ++x) {
            if (Counts[x] == 0) continue;
            const double share = double(Counts[x]) / double(Most);
            const int eighths = std::max(1, int(std::lround(share * rows * 8)));
            const bool peak = (peaks.Short > 0 && int(x) == ColumnOf(peaks.Short)) ||
                              (peaks.Long > 0 && int(x) == ColumnOf(peaks.Long));
            for (int row = 0; row < rows; ++row) {
                const int below = (rows - 1 - row) * 8;
                page.Put(int(x), top + row, kEighths[std::clamp(eighths - below, 0, 8)],
                         peak ? colors.Peak : colors.Level);
            }
        }
    }

    // The microseconds along the axis, and after the last of them their unit.
    void DrawAxis(TPage& page, int row, uint8_t attr) const {
        double step = 25;
        while (step / ColumnMicroseconds() < kAxisSpacing) step *= 2;
        const int end = int(Counts.size());
        int after = 0;
        const double longest = double(kHalfWaveBins) * kHalfWaveBinSeconds * 1e6;
        for (double us = 0; us < longest; us += step) {
            const int x = ColumnOf(us * 1e-6);
            const std::string label = std::to_string(std::lround(us));
            if (x + int(label.size()) > end) break;
            page.Text(x, row, label, attr);
            after = x + int(label.size());
        }
        page.Text(after + 1, row, "µs", attr);
    }

    // Where the decoder drew its lines at the file's rate: S the short half-wave of a 1,
    // B the boundary between the two, L the long one of a 0.
    void DrawThresholds(TPage& page, int row, uint8_t attr) const {
        if (!(File.Baud > 0)) return;
        const HalfWaveThresholds thresholds = ThresholdsAt(File.Baud);
        page.Put(ColumnOf(thresholds.Short), row, U'S', attr);
        page.Put(ColumnOf(thresholds.Boundary), row, U'B', attr);
        page.Put(ColumnOf(thresholds.Long), row, U'L', attr);
    }

private:
    const RescuedFile& File;
    int BinsPerColumn;
    std::vector<uint64_t> Counts;
    uint64_t Most = 0;
};

std::string HalfWavesLine(const RescuedFile& file) {
    const HalfWavePeaks peaks = PeaksOf(file.HalfWaves, file.Baud);
    auto peak = [](double seconds) { return seconds > 0 ? Microseconds(seconds) : "none"; };
    std::string line = "Half-waves: peaks at " + peak(peaks.Short) + " and " +
                       peak(peaks.Long) + " µs";
    if (file.Baud > 0) {
        const HalfWaveThresholds thresholds = ThresholdsAt(file.Baud);
        line += "; short " + Microseconds(thresholds.Short) + ", boundary " +
                Microseconds(thresholds.Boundary) + ", long " + Microseconds(thresholds.Long) +
                " µs";
    }
    return line;
}

}  // namespace

void DrawFilePanel(TPage& page, int top, int bottom, const RescueOutcome& tape,
                   const TTakeFile& shown, const TTapeColors& colors) {
    const RescuedFile& file = tape.Files[shown.File];
    page.Text(0, top, FileLine(file, shown), colors.Text);
    page.Text(0, top + 1, SignalLine(file), colors.Text);
    const THistogramPicture histogram(file, page.Width);
    if (histogram.Empty()) {
        page.Text(0, top + 2, "Half-waves: none measured", colors.Text);
        return;
    }
    page.Text(0, top + 2, HalfWavesLine(file), colors.Text);
    // The bars, then the axis and the thresholds' marks under them.
    const int rows = bottom - 1 - (top + 3);
    if (rows < 1) return;
    histogram.DrawBars(page, top + 3, rows, colors);
    histogram.DrawAxis(page, bottom - 1, colors.Text);
    histogram.DrawThresholds(page, bottom, colors.Text);
}
