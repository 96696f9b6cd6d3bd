#include "app/frame_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "rescue/damage_text.h"
#include "rescue/tape_signal.h"

namespace {

constexpr std::string_view kKeys =
    "Esc or Enter: back   Tab, Shift+Tab: next, previous spot   \u2190\u2192: its frames";

std::string CellName(int cell) {
    if (cell == 0) return "S";
    if (cell <= 8) return std::to_string(cell - 1);
    return "stop";
}

std::string CellText(int cell) {
    if (cell == 0) return "start bit";
    if (cell <= 8) return "bit " + std::to_string(cell - 1);
    return "stop bit " + std::to_string(cell - 8);
}

// A cell that makes the frame doubtful: one that could be either value, a start bit that
// read as a 1, or a stop bit that read as a 0.
bool Doubtful(const FrameWaveform& waveform, int cell) {
    if (waveform.CellUnclear(cell)) return true;
    const int bit = waveform.CellBit(cell);
    return (cell == 0 && bit == 1) || (cell >= 9 && bit == 0);
}

std::string HeadingOf(const RescuedFile& file, size_t number, const DamageSpot& spot) {
    const FrameDamageAt& first = file.Damage[spot.First];
    const FrameDamageAt& last = file.Damage[spot.Last];
    std::string when = FixedText(first.Time, 3);
    if (spot.Last != spot.First) when += " to " + FixedText(last.Time, 3);
    return FileInMessage(file.File, number) + ", " +
           FramesPlaceText(file, first.Offset, last.Offset) + " at " + when + " s: " +
           DamageKindText(first.Kind);
}

// The frame shown, when the spot has several: "Frame 2 of 7, byte 1150 at 32.010 s: ".
std::string FrameText(const RescuedFile& file, const DamageSpot& spot, size_t frame) {
    if (spot.First == spot.Last) return "";
    const FrameDamageAt& damage = file.Damage[frame];
    return "Frame " + std::to_string(frame - spot.First + 1) + " of " +
           std::to_string(spot.Last - spot.First + 1) + ", " + FramePlaceText(file, damage.Offset) +
           " at " + FixedText(damage.Time, 3) + " s: ";
}

std::string ByteLine(const FrameWaveform& waveform) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", waveform.Byte);
    std::string line = "read as " + std::string(hex) + " \"" +
                       TapeBytesToText(std::string(1, char(waveform.Byte))) + "\"";
    std::string doubtful;
    for (int cell = 0; cell < kWaveformCells; ++cell) {
        if (Doubtful(waveform, cell)) doubtful += (doubtful.empty() ? "" : ", ") + CellText(cell);
    }
    if (!doubtful.empty()) line += "; doubtful: " + doubtful;
    return line;
}

// Times of the window as columns of the page.
class TTimeAxis {
public:
    TTimeAxis(double seconds, int columns) : Seconds(seconds), Columns(columns) {}
    // A time on a column's edge falls in the column after it, also where the division comes
    // out a little short.
    int ColumnOf(double time) const {
        return int(std::floor(time / Seconds * Columns + 1e-9));
    }
    // The column in the middle of [from, to).
    int MiddleOf(double from, double to) const { return ColumnOf((from + to) / 2); }

    double Seconds;
    int Columns;
};

void DrawWaveform(TPage& page, int top, int rows, const FrameWaveform& waveform,
                  const TTimeAxis& axis, TZoomGlyphs glyphs, const TTapeColors& colors) {
    const std::unique_ptr<TDotCanvas> canvas = ZoomCanvas(glyphs, page.Width, rows);
    const std::vector<float>& samples = waveform.Samples;
    float peak = 0;
    for (float sample : samples) {
        if (std::isfinite(sample)) peak = std::max(peak, std::abs(sample));
    }
    if (!(peak > 0)) peak = 1;
    const int high = canvas->DotsHigh() - 1;
    auto dotRow = [&](float sample) {
        const double value = std::clamp(double(sample) / peak, -1.0, 1.0);
        return int(std::lround((1 - value) / 2 * high));
    };
    // Each column of dots spans the samples from the last one of the column before, so that
    // the trace stays joined where it moves fast.
    const size_t count = samples.size();
    const auto wide = size_t(canvas->DotsWide());
    for (size_t x = 0; x < wide; ++x) {
        const size_t from = x * count / wide;
        const size_t to = std::max(from + 1, (x + 1) * count / wide);
        int low = high + 1, up = -1;
        for (size_t i = from > 0 ? from - 1 : 0; i < to && i < count; ++i) {
            if (!std::isfinite(samples[i])) continue;
            const int row = dotRow(samples[i]);
            low = std::min(low, row);
            up = std::max(up, row);
        }
        if (up >= 0) canvas->Line(int(x), low, up);
    }
    // The cells that make the frame doubtful are drawn red.
    std::vector<uint8_t> attrs(size_t(page.Width), colors.Level);
    for (int cell = 0; cell < kWaveformCells; ++cell) {
        if (!Doubtful(waveform, cell)) continue;
        const int from = std::max(axis.ColumnOf(waveform.CellEdges[size_t(cell)]), 0);
        const int to = std::min(axis.ColumnOf(waveform.CellEdges[size_t(cell) + 1]), page.Width);
        for (int x = from; x < to; ++x) attrs[size_t(x)] = colors.Damage;
    }
    for (int row = 0; row < rows; ++row) {
        for (int x = 0; x < page.Width; ++x) {
            page.Put(x, top + row, canvas->Cell(x, row), attrs[size_t(x)]);
        }
    }
}

// The half-waves' numbers in the middle of each, odd ones on the first row and even ones on
// the second, each where it leaves a blank before the one drawn last on its row.
void DrawHalfWaveNumbers(TPage& page, int top, const FrameWaveform& waveform,
                         const TTimeAxis& axis, uint8_t attr) {
    int ends[2] = {-1, -1};
    for (const NumberedHalfWave& halfWave : HalfWavesOf(waveform)) {
        const std::string number = std::to_string(halfWave.Number);
        const int length = int(number.size());
        const int x = axis.MiddleOf(halfWave.From, halfWave.To) - (length - 1) / 2;
        int& end = ends[(halfWave.Number + 1) % 2];
        if (x <= end || x < 0 || x + length > page.Width) continue;
        page.Text(x, top + (halfWave.Number + 1) % 2, number, attr);
        end = x + length;
    }
}

// Left of the first cell, where the signal ahead of the frame is, what the three rows under
// the cells are: the cell, the bit it read, and its reading in units of the signal's
// strength (above 0 a 0, below 0 a 1); a label that does not fit with a blank after it is
// left out.
void DrawCellLabels(TPage& page, int top, int firstEdge, uint8_t attr) {
    static constexpr std::string_view kLabels[] = {"cell", "bit", "read"};
    for (int row = 0; row < 3; ++row) {
        const auto length = int(kLabels[row].size());
        if (length + 1 <= firstEdge) page.Text(0, top + row, kLabels[row], attr);
    }
}

void DrawCells(TPage& page, int top, const FrameWaveform& waveform, const TTimeAxis& axis,
               const TTapeColors& colors) {
    DrawCellLabels(page, top, axis.ColumnOf(waveform.CellEdges[0]), colors.Text);
    for (int cell = 0; cell < kWaveformCells; ++cell) {
        const int from = axis.ColumnOf(waveform.CellEdges[size_t(cell)]);
        const int to = axis.ColumnOf(waveform.CellEdges[size_t(cell) + 1]);
        page.Put(from, top, U'│', colors.Text);
        if (cell == kWaveformCells - 1) page.Put(to, top, U'│', colors.Text);
        const uint8_t attr = Doubtful(waveform, cell) ? colors.Damage : colors.Text;
        const std::string name = CellName(cell);
        std::string bit = std::to_string(waveform.CellBit(cell));
        if (waveform.CellUnclear(cell)) bit += "?";
        const double bitValue = waveform.Bits[size_t(cell)];
        std::string reading = FixedText(bitValue, 1);
        if (!std::signbit(bitValue)) reading.insert(reading.begin(), '+');
        // Each centred in the cell, where it fits between the cell's edges.
        const int room = to - from - 1;
        auto centred = [&](int row, const std::string& text) {
            const int length = std::min(int(text.size()), std::max(room, 1));
            page.TextBefore(from + 1 + std::max(room - length, 0) / 2 + length,
                            from + 1 + std::max(room - length, 0) / 2, row, text, attr);
        };
        centred(top, name);
        centred(top + 1, bit);
        centred(top + 2, reading);
    }
}

}  // namespace

void DrawFrameZoom(TPage& page, const RescuedFile& file, size_t number, const DamageSpot& spot,
                   size_t frame, TZoomGlyphs glyphs, const TTapeColors& colors) {
    page.Text(0, 0, HeadingOf(file, number, spot), colors.Text);
    frame = std::clamp(frame, spot.First, spot.Last);
    const FrameWaveform* waveform = file.Damage[frame].Waveform.get();
    const std::string shown = FrameText(file, spot, frame);
    if (!waveform || waveform->Samples.empty() || !(waveform->SampleSeconds > 0)) {
        page.Text(0, 1, shown + (shown.empty() ? "N" : "n") + "o waveform was kept for this frame.",
                  colors.Text);
        page.Text(0, page.Height - 1, kKeys, colors.Text);
        return;
    }
    std::string line = shown + ByteLine(*waveform);
    if (shown.empty()) line[0] = 'R';
    page.Text(0, 1, line, colors.Text);
    const int rows = std::max(1, page.Height - 2 - kRowsUnderWaveform);
    const TTimeAxis axis(waveform->Seconds(), page.Width);
    DrawWaveform(page, 2, rows, *waveform, axis, glyphs, colors);
    DrawHalfWaveNumbers(page, 2 + rows, *waveform, axis, colors.Text);
    DrawCells(page, 4 + rows, *waveform, axis, colors);
    page.Text(0, 7 + rows, kKeys, colors.Text);
}
