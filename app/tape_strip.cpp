#include "app/tape_strip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "rescue/damage_text.h"
#include "rescue/tape_signal.h"

namespace {

constexpr char32_t kEighths[] = {U' ', U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
constexpr int kRulerSpacing = 8;  // columns between two ticks at least

// The time between ticks: the shortest of 1, 2, 5 times a power of ten that leaves room.
double TickSeconds(double columnSeconds) {
    for (double power = 0.01;; power *= 10) {
        for (double step : {1.0, 2.0, 5.0}) {
            if (step * power >= columnSeconds * kRulerSpacing || power > 1e6) return step * power;
        }
    }
}

std::string TapeNameOf(const RescuedFile& file) {
    std::string name = TapeBytesToText(file.File.Name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

}  // namespace

int LevelEighths(double rms) {
    const double decibels = LevelDecibels(rms);
    if (decibels <= kQuietestDecibels) return 0;
    const double full = kStripRows * 8;
    return std::clamp(int(std::ceil((decibels - kQuietestDecibels) / -kQuietestDecibels * full)),
                      1, int(full));
}

void DrawTapeStrip(TPage& page, const TTapeView& view, const TTapeColors& colors) {
    const int width = page.Width;
    const int first = view.Delta.X;
    const double columnSeconds = view.ColumnSeconds();
    const RescueOutcome& tape = *view.Tape;
    if (width <= 0) return;

    std::vector<bool> damaged(size_t(width), false);
    for (const TTakeSpot& spot : view.Marks.Spots) {
        const int x = view.ColumnOf(spot.Time) - first;
        if (x >= 0 && x < width) damaged[size_t(x)] = true;
    }

    const std::vector<float> levels =
        LevelColumns(view.Levels(), first * columnSeconds, (first + width) * columnSeconds,
                     size_t(width));
    for (int x = 0; x < width; ++x) {
        const int eighths = LevelEighths(levels[size_t(x)]);
        const uint8_t attr = damaged[size_t(x)] ? colors.Damage : colors.Level;
        for (int row = 0; row < kStripRows; ++row) {
            const int below = (kStripRows - 1 - row) * 8;
            page.Put(x, row, kEighths[std::clamp(eighths - below, 0, 8)], attr);
        }
    }

    // The ruler: a tick and its time every few columns, up to the recording's end.
    const double tick = TickSeconds(columnSeconds);
    const double end = std::min((first + width) * columnSeconds,
                                std::max(view.Marks.Seconds, columnSeconds));
    for (auto k = int64_t(std::ceil(first * columnSeconds / tick)); double(k) * tick < end; ++k) {
        const int x = view.ColumnOf(double(k) * tick) - first;
        page.Put(x, kRulerRow, U'│', colors.Text);
        page.Text(x + 1, kRulerRow, ShortSecondsText(double(k) * tick) + "s", colors.Text);
    }

    // The files of the take, each with its number and tape name at its start (or at the
    // view's left edge, when its start is out of sight).
    for (size_t i = 0; i < view.Marks.Files.size(); ++i) {
        const size_t index = view.Marks.Files[i];
        const RescuedFile& file = tape.Files[index];
        const int from = view.ColumnOf(file.Start) - first;
        const int to = view.ColumnOf(file.End) - first;
        if (to < 0 || from >= width) continue;
        const uint8_t attr = colors.Span[i % 2];
        for (int x = std::max(from, 0); x <= std::min(to, width - 1); ++x) {
            page.Put(x, kSpansRow, U' ', attr);
        }
        std::string label = std::to_string(index + 1);
        if (file.File.Kind != TapeFileKind::Custom) {
            label += ' ';
            label += TapeNameOf(file);
        }
        page.TextBefore(to + 1, std::max(from, 0), kSpansRow, label, attr);
    }

    for (int x = 0; x < width; ++x) {
        if (damaged[size_t(x)]) page.Put(x, kMarksRow, U'▲', colors.Damage);
    }

    const int cursor = view.CursorColumn - first;
    if (cursor >= 0 && cursor < width) {
        for (int row = 0; row <= kMarksRow; ++row) {
            const bool red = damaged[size_t(cursor)] && (row < kStripRows || row == kMarksRow);
            page.Paint(cursor, row, red ? colors.CursorDamage : colors.Cursor);
        }
    }

    // What is at the cursor: the damaged spot there, or the time and level.
    std::string line;
    if (view.Spot) {
        const TTakeSpot& spot = view.Marks.Spots[*view.Spot];
        const RescuedFile& file = tape.Files[spot.File];
        const FrameDamageAt& from = file.Damage[spot.Frames.First];
        const FrameDamageAt& to = file.Damage[spot.Frames.Last];
        line = "Damage " + std::to_string(*view.Spot + 1) + " of " +
               std::to_string(view.Marks.Spots.size()) + " at " + FixedText(from.Time, 3) +
               " s: file " + std::to_string(spot.File + 1) + ", " +
               FramesPlaceText(file, from.Offset, to.Offset) + ", " + DamageKindText(from.Kind);
    } else {
        const double at = view.CursorColumn * columnSeconds;
        line = "Cursor at " + FixedText(at, 2) + " s";
        if (!view.Levels().Rms.empty()) {
            const double rms = view.Levels().RmsBetween(at, at + columnSeconds);
            const double decibels = LevelDecibels(rms);
            line += decibels <= kQuietestDecibels ? ": below -60 dB"
                                                  : ": " + FixedText(decibels, 1) + " dB";
        }
        line += "; a column is " + ShortSecondsText(columnSeconds) + " s";
    }
    page.Text(0, kCursorRow, line, colors.Text);
}
