#include "report/tape_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "report/html_text.h"
#include "rescue/frame_runs.h"
#include "text/cp866.h"
#include "text/utf8.h"

namespace {

using namespace picture_colors;

constexpr Color kInk{32, 32, 32};
constexpr Color kFaint{110, 110, 110};
constexpr Color kGrid{222, 222, 222};
constexpr Color kSpan{200, 212, 232};
constexpr Color kSpanEdge{96, 118, 160};
constexpr Color kThreshold{20, 110, 60};
constexpr Color kSignalLine{138, 90, 0};
constexpr Color kCellShade{244, 244, 244};
constexpr Color kDoubtfulCell{250, 206, 206};

// Two sizes of one font for every picture: the titles' and the bits' (bold), and the rest.
constexpr double kTitleSize = 12;
constexpr double kLabelSize = 10;

double Finite(double value) { return std::isfinite(value) ? value : 0; }

// A title in bold; a text too long for the width ends in "…" where it reaches it.
void Title(Canvas& canvas, double x, double y, std::string text, double width) {
    canvas.SetColor(kInk);
    if (canvas.TextWidth(text, kTitleSize, true) > width) {
        for (size_t count = CharCount(text); count > 0; --count) {
            text = std::string(CutToChars(text, count - 1));
            if (canvas.TextWidth(text + "\u2026", kTitleSize, true) <= width) break;
        }
        text += "\u2026";
    }
    canvas.Text(x, y, text, kTitleSize, Align::Left, true);
}

// A text written inside [x, x + width) only when it fits there whole.
bool TextIfItFits(Canvas& canvas, double x, double y, const std::string& text, double width,
                  double size, Align align = Align::Left, bool bold = false) {
    if (canvas.TextWidth(text, size, bold) > width) return false;
    canvas.Text(x, y, text, size, align, bold);
    return true;
}

// ---- The level along a recording ----

namespace level {
constexpr int kWidth = 1000;  // the page's width (its body's max-width in tape_report)
constexpr int kHeight = 230;
constexpr double kLeft = 46, kRight = 12, kTop = 30, kPlotHeight = 130;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kLaneTop = kTop + kPlotHeight + 20;
constexpr double kLaneHeight = 20;
}  // namespace level

// "1:05" (ClockText) past a minute, "12 s" below.
std::string AxisTime(double seconds, bool minutes) {
    return minutes ? ClockText(seconds) : std::to_string(std::lround(seconds)) + " s";
}

// A step between the ticks of a time axis that gives at most ten of them.
double TickStep(double seconds) {
    static constexpr double kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    for (double step : kSteps) {
        if (seconds / step <= 10) return step;
    }
    return std::ceil(seconds / 36000) * 3600;
}

void DrawTimeAxis(Canvas& canvas, double seconds) {
    using namespace level;
    const double step = TickStep(seconds);
    const bool minutes = seconds >= 60;
    canvas.SetLineWidth(1);
    for (double t = 0; t <= seconds + 1e-9; t += step) {
        const double x = std::round(kLeft + t / seconds * kPlotWidth) + 0.5;
        canvas.SetColor(kGrid);
        canvas.MoveTo(x, kTop);
        canvas.LineTo(x, kTop + kPlotHeight);
        canvas.Stroke();
        canvas.SetColor(kFaint);
        canvas.MoveTo(x, kTop + kPlotHeight);
        canvas.LineTo(x, kTop + kPlotHeight + 4);
        canvas.Stroke();
        canvas.Text(x, kTop + kPlotHeight + 14, AxisTime(t, minutes), kLabelSize, Align::Center);
    }
}

void DrawDecibelAxis(Canvas& canvas) {
    using namespace level;
    for (int db = 0; db >= int(kQuietestDecibels); db -= 20) {
        const double y = std::round(kTop + -db / -kQuietestDecibels * kPlotHeight) + 0.5;
        canvas.SetColor(kGrid);
        canvas.MoveTo(kLeft, y);
        canvas.LineTo(kLeft + kPlotWidth, y);
        canvas.Stroke();
        canvas.SetColor(kFaint);
        canvas.Text(kLeft - 4, y + 3.5, db == 0 ? "0 dB" : std::to_string(db), kLabelSize,
                    Align::Right);
    }
}

// The level as one area: a column per pixel, from the quietest level up to the column's.
void DrawLevelArea(Canvas& canvas, const SignalLevels& levels, double seconds) {
    using namespace level;
    const auto columns = size_t(kPlotWidth);
    const std::vector<float> strip = LevelColumns(levels, 0, seconds, columns);
    const double bottom = kTop + kPlotHeight;
    canvas.SetColor(kLevel);
    canvas.MoveTo(kLeft, bottom);
    double top = bottom;
    for (size_t c = 0; c < columns; ++c) {
        const double db = LevelDecibels(strip[c]);
        const double y = std::round(bottom - (db - kQuietestDecibels) / -kQuietestDecibels * kPlotHeight);
        if (y != top) {
            canvas.LineTo(kLeft + double(c), top);
            canvas.LineTo(kLeft + double(c), y);
            top = y;
        }
    }
    canvas.LineTo(kLeft + kPlotWidth, top);
    canvas.LineTo(kLeft + kPlotWidth, bottom);
    canvas.ClosePath();
    canvas.Fill();
}

void DrawSpans(Canvas& canvas, const RescueOutcome& outcome, size_t take, double seconds) {
    using namespace level;
    auto x = [&](double t) { return kLeft + std::clamp(Finite(t) / seconds, 0.0, 1.0) * kPlotWidth; };
    for (size_t i = 0; i < outcome.Files.size(); ++i) {
        const RescuedFile& file = outcome.Files[i];
        if (file.Take != take) continue;
        const double from = std::round(x(file.Start));
        const double width = std::max(2.0, std::round(x(file.End)) - from);
        canvas.SetColor(kSpan);
        canvas.Block(from, kLaneTop, width, kLaneHeight);
        canvas.SetColor(kSpanEdge);
        canvas.SetLineWidth(1);
        canvas.Rectangle(from + 0.5, kLaneTop + 0.5, width - 1, kLaneHeight - 1);
        canvas.Stroke();
        // "1 GAME", or the number alone where the name does not fit.
        canvas.SetColor(kInk);
        const std::string number = std::to_string(i + 1);
        std::string name = TapeBytesToText(file.File.Name);
        name.erase(name.find_last_not_of(' ') + 1);
        const double baseline = kLaneTop + kLaneHeight - 6;
        if (name.empty() || !TextIfItFits(canvas, from + 3, baseline, number + " " + name,
                                          width - 5, kLabelSize)) {
            TextIfItFits(canvas, from + 3, baseline, number, width - 5, kLabelSize);
        }
    }
}

// A red line over the level at each damaged spot read from the take, and a red mark on the
// lane of the spans; spots that fall on one pixel share it.
void DrawDamageMarks(Canvas& canvas, const RescueOutcome& outcome, size_t take, double seconds) {
    using namespace level;
    std::vector<bool> marked(size_t(kPlotWidth) + 1, false);
    canvas.SetColor(kDamage);
    for (const RescuedFile& file : outcome.Files) {
        for (const DamageSpot& spot : DamageSpotsOf(file)) {
            const FrameDamageAt& first = file.Damage[spot.First];
            if (first.Take != take) continue;
            const auto column = size_t(std::clamp(Finite(first.Time) / seconds, 0.0, 1.0) * kPlotWidth);
            if (marked[column]) continue;
            marked[column] = true;
            const double x = kLeft + double(column);
            canvas.Block(x, kTop, 1, kPlotHeight);
            canvas.Block(x - 1, kLaneTop - 4, 3, kLaneHeight + 8);
        }
    }
}

// ---- The half-wave lengths of a file ----

namespace halfwaves {
constexpr int kWidth = 640;
constexpr int kHeight = 250;
constexpr double kLeft = 50, kRight = 24, kTop = 66, kPlotHeight = 150;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
}  // namespace halfwaves

std::string Microseconds(double seconds) { return std::to_string(std::lround(seconds * 1e6)); }

// ---- The signal of a damaged frame ----

namespace waveform {
constexpr int kWidth = 800;
constexpr int kHeight = 310;
constexpr double kLeft = 52, kRight = 12;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kNumbersTop = 40;  // two rows of half-wave numbers
constexpr double kTop = 58, kPlotHeight = 140;
constexpr double kCellNames = kTop + kPlotHeight + 14;
constexpr double kBitsLine = kCellNames + 22;
constexpr double kReadingMiddle = kBitsLine + 24;
constexpr double kReadingHalf = 11;
constexpr double kByteLine = kHeight - 8;
}  // namespace waveform

std::string CellName(int cell) {
    if (cell == 0) return "start";
    if (cell <= 8) {
        const char name[] = {'b', char('0' + cell - 1), '\0'};
        return name;
    }
    return "stop";
}

// A framing bit that read as the wrong value: a start bit of 1, a stop bit of 0.
bool WrongFramingBit(const FrameWaveform& waveform, int cell) {
    if (cell == 0) return waveform.CellBit(cell) != 0;
    return cell > 8 && waveform.CellBit(cell) != 1;
}

std::string ByteText(uint8_t byte) {
    std::string bits;
    for (int k = 7; k >= 0; --k) bits += (byte >> k & 1) ? '1' : '0';
    std::string text = "byte " + ByteToHex(byte) + "h = " + bits + "b";
    if (byte >= 0x20 && byte < 0x7F) {
        const char quoted[] = {' ', '\'', char(byte), '\'', '\0'};
        text += quoted;
    }
    return text;
}

}  // namespace

Picture LevelPicture(const RescueOutcome& outcome, size_t take, PictureFormat format) {
    using namespace level;
    static const SignalLevels kNone;
    const SignalLevels& levels = take < outcome.Levels.size() ? outcome.Levels[take] : kNone;
    const std::string name = take < outcome.Takes.size() ? outcome.Takes[take] : std::string();
    // The axis covers the recording, and every file the take holds, at least a second.
    double seconds = std::max(1.0, Finite(levels.Seconds));
    for (const RescuedFile& file : outcome.Files) {
        if (file.Take == take) seconds = std::max(seconds, Finite(file.End));
    }
    Canvas canvas(format, kWidth, kHeight);
    Title(canvas, 8, 18,
          "Level along " + name +
              (levels.Seconds > 0 ? " (" + ClockText(levels.Seconds) + ")" : std::string()),
          kWidth - 150);
    canvas.SetColor(kDamage);
    canvas.Block(kWidth - 130, 10, 3, 10);
    canvas.SetColor(kFaint);
    canvas.Text(kWidth - 122, 19, "damaged spots", kLabelSize);
    DrawDecibelAxis(canvas);
    DrawTimeAxis(canvas, seconds);
    if (levels.Rms.empty()) {
        canvas.SetColor(kFaint);
        canvas.Text(kLeft + kPlotWidth / 2, kTop + kPlotHeight / 2, "no level was measured",
                    kLabelSize, Align::Center);
    } else {
        DrawLevelArea(canvas, levels, seconds);
    }
    canvas.SetColor(kFaint);
    canvas.Rectangle(kLeft - 0.5, kTop - 0.5, kPlotWidth + 1, kPlotHeight + 1);
    canvas.Stroke();
    canvas.Text(kLeft - 4, kLaneTop + kLaneHeight - 6, "files", kLabelSize, Align::Right);
    DrawSpans(canvas, outcome, take, seconds);
    DrawDamageMarks(canvas, outcome, take, seconds);
    return canvas.Finish();
}

Picture HalfWavePicture(const RescueOutcome& outcome, size_t index, PictureFormat format) {
    using namespace halfwaves;
    const RescuedFile& file = outcome.Files[index - 1];
    const HalfWaveHistogram& counts = file.HalfWaves;
    const HalfWaveThresholds thresholds = ThresholdsAt(file.Baud);
    const HalfWavePeaks peaks = PeaksOf(counts, file.Baud);
    const double rangeSeconds = kHalfWaveBinSeconds * double(kHalfWaveBins);
    auto x = [&](double seconds) { return kLeft + seconds / rangeSeconds * kPlotWidth; };

    Canvas canvas(format, kWidth, kHeight);
    Title(canvas, 8, 18,
          FileInMessage(file.File, index) + ": half-waves at " +
              std::to_string(std::lround(Finite(file.Baud))) + " baud",
          kWidth - 16);
    canvas.SetColor(kFaint);
    canvas.Text(8, 34,
                "level " + FixedText(LevelDecibels(file.Level), 1) + " dBFS, signal to noise " +
                    FixedText(file.SignalToNoise, 1) + " dB; peaks at " + Microseconds(peaks.Short) +
                    " and " + Microseconds(peaks.Long) + " \u00B5s",
                kLabelSize);

    // The axes: every 100 us; the highest count.
    uint32_t most = 1;
    for (uint32_t count : counts) most = std::max(most, count);
    const double scale = kPlotHeight * 0.88 / most;
    canvas.SetLineWidth(1);
    for (int us = 0; us <= 800; us += 100) {
        const double at = std::round(x(us * 1e-6)) + 0.5;
        canvas.SetColor(kGrid);
        canvas.MoveTo(at, kTop);
        canvas.LineTo(at, kTop + kPlotHeight);
        canvas.Stroke();
        canvas.SetColor(kFaint);
        canvas.Text(at, kTop + kPlotHeight + 13, us == 800 ? "800 \u00B5s" : std::to_string(us),
                    kLabelSize, Align::Center);
    }
    canvas.Text(kLeft - 4, kTop + kPlotHeight - most * scale + 4, std::to_string(most),
                kLabelSize, Align::Right);
    canvas.Text(kLeft - 4, kTop + kPlotHeight, "0", kLabelSize, Align::Right);
    canvas.Text(kLeft + kPlotWidth / 2, kHeight - 8, "half-wave length; the last bar holds the longer ones",
                kLabelSize, Align::Center);

    // The bars, one path.
    canvas.SetColor(kHalfWaves);
    const double bar = kPlotWidth / double(kHalfWaveBins);
    bool any = false;
    for (size_t bin = 0; bin < kHalfWaveBins; ++bin) {
        if (counts[bin] == 0) continue;
        const double height = std::max(1.0, std::round(counts[bin] * scale));
        canvas.Rectangle(kLeft + double(bin) * bar, kTop + kPlotHeight - height, bar - 0.6, height);
        any = true;
    }
    if (any) canvas.Fill();

    // The lengths the decoder worked with, dashed, named above the plot: the short one to the
    // left of its line, the long one to the right, the boundary between them a row higher.
    if (thresholds.Short > 0) {
        const struct {
            double Seconds;
            const char* Name;
            Align Side;
            double Rise;
        } lines[] = {{thresholds.Short, "short", Align::Right, 0},
                     {thresholds.Boundary, "boundary", Align::Center, 12},
                     {thresholds.Long, "long", Align::Left, 0}};
        canvas.SetDash(4, 3);
        for (const auto& line : lines) {
            if (line.Seconds >= rangeSeconds) continue;
            const double at = std::round(x(line.Seconds)) + 0.5;
            canvas.SetColor(kThreshold);
            canvas.MoveTo(at, kTop - 6 - line.Rise);
            canvas.LineTo(at, kTop + kPlotHeight);
            canvas.Stroke();
            const double shift = line.Side == Align::Right ? -3 : line.Side == Align::Left ? 3 : 0;
            canvas.Text(at + shift, kTop - 6 - line.Rise,
                        std::string(line.Name) + " " + Microseconds(line.Seconds), kLabelSize,
                        line.Side);
        }
        canvas.NoDash();
    }
    // The peaks: a mark over the highest bar of each side.
    for (double peak : {peaks.Short, peaks.Long}) {
        if (!(peak > 0)) continue;
        const size_t bin = HalfWaveBin(peak);
        const double top = kTop + kPlotHeight - std::round(counts[bin] * scale) - 3;
        const double middle = kLeft + (double(bin) + 0.5) * bar;
        canvas.SetColor(kInk);
        canvas.MoveTo(middle, top);
        canvas.LineTo(middle - 4, top - 6);
        canvas.LineTo(middle + 4, top - 6);
        canvas.ClosePath();
        canvas.Fill();
        canvas.Text(middle + 6, top - 1, Microseconds(peak), kLabelSize);
    }
    canvas.SetColor(kFaint);
    canvas.Rectangle(kLeft - 0.5, kTop - 0.5, kPlotWidth + 1, kPlotHeight + 1);
    canvas.Stroke();
    return canvas.Finish();
}

Picture WaveformPicture(const RescueOutcome& outcome, size_t index, const DamageSpot& spot,
                        const FrameWaveform& waveform, PictureFormat format) {
    using namespace waveform;
    const double seconds = waveform.Seconds() > 0 ? waveform.Seconds() : 1e-3;
    auto x = [&](double t) { return kLeft + std::clamp(Finite(t) / seconds, 0.0, 1.0) * kPlotWidth; };
    const double middle = kTop + kPlotHeight / 2;

    Canvas canvas(format, kWidth, kHeight);
    Title(canvas, 8, 18, DamageSpotText(outcome, index, spot), kWidth - 16);

    // The cells behind the signal: shaded by turns, a doubtful one red.
    for (int cell = 0; cell < kWaveformCells; ++cell) {
        const double from = x(waveform.CellEdges[size_t(cell)]);
        const double to = x(waveform.CellEdges[size_t(cell) + 1]);
        if (!(to > from)) continue;
        if (waveform.CellUnclear(cell)) {
            canvas.SetColor(kDoubtfulCell);
        } else if (cell % 2 == 0) {
            canvas.SetColor(kCellShade);
        } else {
            continue;
        }
        canvas.Block(from, kTop, to - from, kPlotHeight);
    }
    canvas.SetColor(kGrid);
    canvas.SetLineWidth(1);
    canvas.MoveTo(kLeft, std::round(middle) + 0.5);
    canvas.LineTo(kLeft + kPlotWidth, std::round(middle) + 0.5);
    canvas.Stroke();

    // The samples: an area from the zero line, and its edge.
    float peak = std::max(waveform.Strength, 1e-6f);
    for (float sample : waveform.Samples) {
        if (std::isfinite(sample)) peak = std::max(peak, std::abs(sample));
    }
    const double scale = (kPlotHeight / 2 - 4) / peak;
    const size_t count = waveform.Samples.size();
    const size_t step = std::max<size_t>(1, count / size_t(kPlotWidth * 2));
    auto sampleY = [&](size_t i) {
        return middle - Finite(waveform.Samples[i]) * scale;
    };
    auto sampleX = [&](size_t i) { return x(double(i) * waveform.SampleSeconds); };
    if (count > 0) {
        canvas.SetLineWidth(1.2);
        canvas.MoveTo(sampleX(0), middle);
        for (size_t i = 0; i < count; i += step) canvas.LineTo(sampleX(i), sampleY(i));
        canvas.LineTo(sampleX(count - 1), middle);
        canvas.FillAndStroke(kSignal, kSignalLine);
    }

    // The crossings as ticks on the zero line; the half-waves between them numbered, in two
    // rows by turns, each number only where it has room.
    canvas.SetColor(kInk);
    canvas.SetLineWidth(1);
    for (double crossing : waveform.Crossings) {
        canvas.MoveTo(x(crossing), middle - 4);
        canvas.LineTo(x(crossing), middle + 4);
    }
    canvas.Stroke();
    double rowEnd[2] = {0, 0};
    for (const NumberedHalfWave& halfWave : HalfWavesOf(waveform)) {
        const double at = (x(halfWave.From) + x(halfWave.To)) / 2;
        const std::string number = std::to_string(halfWave.Number);
        const double width = canvas.TextWidth(number, kLabelSize);
        const int row = halfWave.Number % 2;
        if (at - width / 2 < rowEnd[row] + 2) continue;
        canvas.Text(at, kNumbersTop - 2 + row * 11, number, kLabelSize, Align::Center);
        rowEnd[row] = at + width / 2;
    }
    canvas.SetColor(kFaint);
    canvas.Text(kLeft - 4, kNumbersTop + 4, "half-", kLabelSize, Align::Right);
    canvas.Text(kLeft - 4, kNumbersTop + 13, "waves", kLabelSize, Align::Right);

    // The cells: their edges, names, bits and readings.
    canvas.SetColor(kFaint);
    canvas.SetDash(2, 2);
    for (double edge : waveform.CellEdges) {
        const double at = std::round(x(edge)) + 0.5;
        canvas.MoveTo(at, kTop);
        canvas.LineTo(at, kReadingMiddle + kReadingHalf);
    }
    canvas.Stroke();
    canvas.NoDash();
    canvas.Text(kLeft - 4, kCellNames, "cell", kLabelSize, Align::Right);
    canvas.Text(kLeft - 4, kBitsLine, "bit", kLabelSize, Align::Right);
    canvas.Text(kLeft - 4, kReadingMiddle + 3, "reading", kLabelSize, Align::Right);
    canvas.SetColor(kGrid);
    canvas.MoveTo(kLeft, kReadingMiddle + 0.5);
    canvas.LineTo(kLeft + kPlotWidth, kReadingMiddle + 0.5);
    canvas.Stroke();
    for (int cell = 0; cell < kWaveformCells; ++cell) {
        const double from = x(waveform.CellEdges[size_t(cell)]);
        const double to = x(waveform.CellEdges[size_t(cell) + 1]);
        if (!(to > from)) continue;
        const double center = (from + to) / 2;
        const bool doubtful = waveform.CellUnclear(cell) || WrongFramingBit(waveform, cell);
        canvas.SetColor(kFaint);
        TextIfItFits(canvas, center, kCellNames, CellName(cell), to - from - 2, kLabelSize,
                     Align::Center);
        canvas.SetColor(doubtful ? kDamage : kInk);
        std::string bit = std::to_string(waveform.CellBit(cell));
        if (waveform.CellUnclear(cell)) bit += "?";
        canvas.Text(center, kBitsLine, bit, kTitleSize, Align::Center, true);
        // The reading: up for a '0', down for a '1', a cell's height at the signal's strength.
        const double reading = std::clamp(Finite(waveform.Bits[size_t(cell)]), -1.0, 1.0);
        const double height = std::round(reading * kReadingHalf);
        if (height != 0) {
            canvas.SetColor(doubtful ? kDamage : kFaint);
            const double width = std::max(2.0, (to - from) / 3);
            canvas.Block(center - width / 2, kReadingMiddle - std::max(height, 0.0), width,
                         std::abs(height));
        }
    }
    canvas.SetColor(kInk);
    canvas.Text(kLeft, kByteLine, ByteText(waveform.Byte), kLabelSize, Align::Left, true);

    // A scale of one millisecond (half of one at a high bit rate), and where the window starts.
    const double scaleSeconds = seconds > 6e-3 ? 1e-3 : 0.5e-3;
    const double scaleWidth = scaleSeconds / seconds * kPlotWidth;
    const double scaleRight = kLeft + kPlotWidth;
    canvas.SetColor(kFaint);
    canvas.Block(scaleRight - scaleWidth, kByteLine - 4, scaleWidth, 1.5);
    canvas.Text(scaleRight - scaleWidth - 6, kByteLine,
                (scaleSeconds >= 1e-3 ? "1 ms" : "0.5 ms"), kLabelSize, Align::Right);
    canvas.Text(kLeft + kPlotWidth / 2, kByteLine,
                "from " + FixedText(waveform.Start, 4) + " s, the signal after the band-pass",
                kLabelSize, Align::Center);
    canvas.Rectangle(kLeft - 0.5, kTop - 0.5, kPlotWidth + 1, kPlotHeight + 1);
    canvas.Stroke();
    return canvas.Finish();
}
