#include "app/tape_strip.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/tape_cursor_line.h"
#include "text/cp866.h"
#include "text/utf8.h"
#include "rescue/tape_signal.h"

namespace {

constexpr char32_t kEighths[] = {U' ', U'▁', U'▂', U'▃', U'▄', U'▅', U'▆', U'▇', U'█'};
constexpr int kRulerSpacing = 8;  // columns between two ticks at least

// The time between ticks: the shortest of 1, 2, 5 times a power of ten that leaves room.
double TickSeconds(double columnSeconds) {
    for (double power = 0.01;; power *= 10) {
        for (double step : {1.0, 2.0, 5.0}) {
            // A column's time may come out a hair over an even share of the recording.
            const double least = columnSeconds * kRulerSpacing * (1 - 1e-9);
            if (step * power >= least || power > 1e6) return step * power;
        }
    }
}

std::string TapeNameOf(const RescuedFile& file) {
    std::string name = TapeBytesToText(file.File.Name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The marks under the spans: a damaged spot, and a frame that this take lost and another
// one mended; damage goes first where both fall in one column.
enum class TMark { None, Mended, Damage };
constexpr char32_t kDamageMark = U'▲';
constexpr char32_t kMendedMark = U'△';

std::vector<TMark> MarksInView(const TTapeView& view, int width) {
    const int first = view.Delta.X;
    std::vector<TMark> marks(size_t(width), TMark::None);
    auto mark = [&](double time, TMark kind) {
        const int x = view.ColumnOf(time) - first;
        if (x >= 0 && x < width) marks[size_t(x)] = std::max(marks[size_t(x)], kind);
    };
    for (const TTakeSpot& spot : view.Marks.Spots) mark(spot.Time, TMark::Damage);
    for (const TTakeMend& mend : view.Marks.Mends) mark(mend.Time, TMark::Mended);
    return marks;
}

void DrawLevels(TPage& page, const TTapeView& view, const std::vector<TMark>& marks,
                const TTapeColors& colors) {
    const int width = page.Width;
    const double from = view.Delta.X * view.ColumnSeconds();
    const std::vector<float> levels =
        LevelColumns(view.Levels(), from, from + width * view.ColumnSeconds(), size_t(width));
    for (int x = 0; x < width; ++x) {
        const int eighths = LevelEighths(levels[size_t(x)]);
        const uint8_t attr = marks[size_t(x)] == TMark::Damage ? colors.Damage : colors.Level;
        for (int row = 0; row < kStripRows; ++row) {
            const int below = (kStripRows - 1 - row) * 8;
            page.Put(x, row, kEighths[std::clamp(eighths - below, 0, 8)], attr);
        }
    }
}

// A tick and its time every few columns, up to the recording's end.
void DrawRuler(TPage& page, const TTapeView& view, const TTapeColors& colors) {
    const int first = view.Delta.X;
    const double columnSeconds = view.ColumnSeconds();
    const double tick = TickSeconds(columnSeconds);
    const double end = std::min((first + page.Width) * columnSeconds,
                                std::max(view.Marks.Seconds, columnSeconds));
    for (auto k = int64_t(std::ceil(first * columnSeconds / tick)); double(k) * tick < end; ++k) {
        const int x = view.ColumnOf(double(k) * tick) - first;
        page.Put(x, kRulerRow, U'│', colors.Text);
        page.Text(x + 1, kRulerRow, ShortSecondsText(double(k) * tick) + "s", colors.Text);
    }
}

// The files the take read, each on its colour with its number and tape name at its start (or
// at the view's left edge, when its start is out of sight). A label stays within its span and
// a column short of the next label; where the name does not fit the number alone shows, and
// where that does not fit either, nothing.
void DrawSpans(TPage& page, const TTapeView& view, const TTapeColors& colors) {
    const int width = page.Width;
    const int first = view.Delta.X;
    struct Shown {
        int From, To;  // columns of the view, within it
        size_t File;
        uint8_t Attr;
    };
    std::vector<Shown> shown;
    for (size_t i = 0; i < view.Marks.Files.size(); ++i) {
        const TTakeFile& file = view.Marks.Files[i];
        const int from = view.ColumnOf(file.Start) - first;
        const int to = view.ColumnOf(file.End) - first;
        if (to < 0 || from >= width) continue;
        shown.push_back(
            {std::max(from, 0), std::min(to, width - 1), file.File, colors.Span[i % 2]});
    }
    for (const Shown& span : shown) {
        for (int x = span.From; x <= span.To; ++x) page.Put(x, kSpansRow, U' ', span.Attr);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const Shown& span = shown[i];
        int end = span.To + 1;
        if (i + 1 < shown.size()) end = std::min(end, shown[i + 1].From - 1);
        const RescuedFile& file = view.Tape->Files[span.File];
        const std::string number = std::to_string(span.File + 1);
        std::string label = number;
        if (file.File.Kind != TapeFileKind::Custom) {
            label += ' ';
            label += TapeNameOf(file);
        }
        const int room = end - span.From;
        if (int(CharCount(label)) > room) label = number;
        if (int(CharCount(label)) > room) continue;
        page.Text(span.From, kSpansRow, label, span.Attr);
    }
}

// At the right end of the cursor's line, when the take has mended frames and there is room:
// what the two marks stand for, each in its colour.
void DrawLegend(TPage& page, int lineEnd, const TTapeColors& colors) {
    static constexpr std::string_view kDamaged = "▲ damaged", kMended = "△ mended";
    const int length = int(CharCount(kDamaged) + 2 + CharCount(kMended));
    const int x = page.Width - length;
    if (x < lineEnd + 2) return;
    page.Text(x, kCursorRow, kDamaged, colors.Damage);
    page.Text(x + int(CharCount(kDamaged)) + 2, kCursorRow, kMended, colors.Mended);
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
    if (width <= 0) return;
    const std::vector<TMark> marks = MarksInView(view, width);
    DrawLevels(page, view, marks, colors);
    DrawRuler(page, view, colors);
    DrawSpans(page, view, colors);
    for (int x = 0; x < width; ++x) {
        if (marks[size_t(x)] == TMark::Damage) page.Put(x, kMarksRow, kDamageMark, colors.Damage);
        if (marks[size_t(x)] == TMark::Mended) page.Put(x, kMarksRow, kMendedMark, colors.Mended);
    }

    const int cursor = view.CursorColumn - view.Delta.X;
    if (cursor >= 0 && cursor < width) {
        const TMark mark = marks[size_t(cursor)];
        for (int row = 0; row <= kMarksRow; ++row) {
            uint8_t attr = colors.Cursor;
            if (mark == TMark::Damage && (row < kStripRows || row == kMarksRow)) {
                attr = colors.CursorDamage;
            } else if (mark == TMark::Mended && row == kMarksRow) {
                attr = colors.CursorMended;
            }
            page.Paint(cursor, row, attr);
        }
    }

    const std::string line = CursorLine(view);
    page.Text(0, kCursorRow, line, colors.Text);
    if (!view.Marks.Mends.empty()) DrawLegend(page, int(CharCount(line)), colors);
}
