#include "app/tape_view.h"

#include <algorithm>
#include <cmath>

#include "app/frame_zoom.h"
#include "app/tape_page.h"
#include "app/tape_panel.h"
#include "app/tape_strip.h"
#include "rescue/frame_runs.h"
#include "tv/frame.h"

namespace {

// The most columns a recording is drawn in: the scroll bar counts them in an int.
constexpr double kMostColumns = 1 << 30;
// The coarsest scale tried: 5e19 slices a column.
constexpr int kCoarsestScale = 60;
// The view shows the keys in its last row when it has this many.
constexpr int kRowsForKeys = 18;

const SignalLevels& NoLevels() {
    static const SignalLevels none;
    return none;
}

}  // namespace

TTakeMarks MarksOfTake(const RescueOutcome& tape, size_t take) {
    TTakeMarks marks;
    if (take < tape.Levels.size()) marks.Seconds = tape.Levels[take].Seconds;
    for (size_t i = 0; i < tape.Files.size(); ++i) {
        const RescuedFile& file = tape.Files[i];
        // A file without its takes' readings was read by its own take alone.
        std::vector<TakeReading> readings = file.Readings;
        if (readings.empty()) readings.push_back({file.Take, file.Start, file.End});
        for (const TakeReading& reading : readings) {
            if (reading.Take != take) continue;
            marks.Files.push_back({i, reading.Start, reading.End});
            marks.Seconds = std::max(marks.Seconds, reading.End);
        }
        for (const DamageSpot& spot : DamageSpotsOf(file)) {
            const FrameDamageAt& first = file.Damage[spot.First];
            if (first.Take != take) continue;
            marks.Spots.push_back({i, spot, first.Time});
            marks.Seconds = std::max(marks.Seconds, file.Damage[spot.Last].Time);
        }
        for (size_t m = 0; m < file.Mended.size(); ++m) {
            if (file.Mended[m].In != take) continue;
            marks.Mends.push_back({i, m, file.Mended[m].Time});
            marks.Seconds = std::max(marks.Seconds, file.Mended[m].Time);
        }
    }
    const auto byTime = [](const auto& a, const auto& b) { return a.Time < b.Time; };
    std::stable_sort(marks.Files.begin(), marks.Files.end(),
                     [](const TTakeFile& a, const TTakeFile& b) { return a.Start < b.Start; });
    std::stable_sort(marks.Spots.begin(), marks.Spots.end(), byTime);
    std::stable_sort(marks.Mends.begin(), marks.Mends.end(), byTime);
    return marks;
}

size_t FirstTakeOf(const RescueOutcome& tape) {
    return tape.Files.empty() ? 0 : tape.Files.front().Take;
}

double ColumnSecondsAt(double sliceSeconds, int scale) {
    static constexpr double kSteps[] = {1, 2, 5};
    scale = std::clamp(scale, 0, kCoarsestScale);
    const double slice = sliceSeconds > 0 ? sliceSeconds : kFirstSliceSeconds;
    return slice * kSteps[scale % 3] * std::pow(10.0, scale / 3);
}

// ---- The view ----

TTapeView::TTapeView(const TRect& bounds, TScrollBar* horizontal,
                     std::shared_ptr<const RescueOutcome> tape, size_t take)
    : TScroller(bounds, horizontal, nullptr), Tape(std::move(tape)) {
    GrowMode = gfGrowHiX | gfGrowHiY;
    Options |= ofFirstClick;
    ShowTake(take);
}

const SignalLevels& TTapeView::Levels() const {
    return Take < Tape->Levels.size() ? Tape->Levels[Take] : NoLevels();
}

double TTapeView::ColumnSeconds() const {
    const double step = ColumnSecondsAt(Levels().SliceSeconds, Scale);
    if (!ShowsAll() || !(Marks.Seconds > 0)) return step;
    // A hair over the even share, so that the recording's end stays in the last column.
    return Marks.Seconds / std::max(Size.X, 1) * (1 + 1e-12);
}

int TTapeView::Columns() const {
    const double columns = std::ceil(Marks.Seconds / ColumnSeconds());
    return columns >= 1 ? int(std::min(columns, kMostColumns)) : 1;
}

int TTapeView::ColumnOf(double seconds) const {
    // A time on a column's edge falls in the column after it, also where the division
    // comes out a little short.
    const double column = std::floor(seconds / ColumnSeconds() + 1e-9);
    return column >= 0 ? int(std::min(column, double(Columns() - 1))) : 0;
}

int TTapeView::ScaleShowingAll() const {
    int scale = 0;
    while (scale < kCoarsestScale &&
           std::ceil(Marks.Seconds / ColumnSecondsAt(Levels().SliceSeconds, scale)) >
               std::max(Size.X, 1)) {
        ++scale;
    }
    return scale;
}

int TTapeView::SpotColumn(size_t spot) const { return ColumnOf(Marks.Spots[spot].Time); }

void TTapeView::SelectSpotAtCursor() {
    Spot.reset();
    for (size_t i = 0; i < Marks.Spots.size(); ++i) {
        if (SpotColumn(i) == CursorColumn) {
            Spot = i;
            return;
        }
    }
}

void TTapeView::Place(int first) {
    // The range for the scale and the first column at once, so that the cursor set already
    // stays where it is.
    Limit = {Columns(), 0};
    if (HScrollBar) {
        HScrollBar->SetParams(first, 0, Limit.X - Size.X, std::max(Size.X - 1, 1), 1);
    }
}

void TTapeView::ScrollToCursor() {
    int first = Delta.X;
    if (CursorColumn < first) first = CursorColumn;
    if (CursorColumn >= first + Size.X) first = CursorColumn - Size.X + 1;
    Place(first);
}

void TTapeView::ScrollDraw() {
    if (HScrollBar) {
        // Scrolled by the bar or the wheel: the cursor comes along when it would leave.
        const int first = HScrollBar->Value;
        const int last = std::min(first + std::max(Size.X, 1), Columns()) - 1;
        const int column = std::clamp(CursorColumn, first, std::max(first, last));
        if (column != CursorColumn) {
            CursorColumn = column;
            SelectSpotAtCursor();
        }
    }
    TScroller::ScrollDraw();
}

void TTapeView::ChangeBounds(const TRect& bounds) {
    const bool all = ShowsAll();
    const double time = CursorTime();
    const int onScreen = CursorColumn - Delta.X;
    TScroller::ChangeBounds(bounds);
    // The whole recording stays spread over the new width; wider, it may fit at a finer
    // scale than the one shown.
    const int most = ScaleShowingAll();
    if (all || Scale > most) {
        SetScale(most, time, onScreen);
        return;
    }
    ScrollToCursor();
    DrawView();
}

void TTapeView::ShowTake(size_t take) {
    Take = take;
    Marks = MarksOfTake(*Tape, take);
    FrameShown = false;
    Scale = ScaleShowingAll();
    CursorColumn = 0;
    SelectSpotAtCursor();
    Place(0);
    DrawView();
}

void TTapeView::MoveCursor(int column) {
    CursorColumn = std::clamp(column, 0, Columns() - 1);
    SelectSpotAtCursor();
    ScrollToCursor();
    DrawView();
}

void TTapeView::Page(int direction) {
    const int page = std::max(Size.X, 1);
    CursorColumn = std::clamp(CursorColumn + direction * page, 0, Columns() - 1);
    SelectSpotAtCursor();
    Place(Delta.X + direction * page);
    ScrollToCursor();
    DrawView();
}

double TTapeView::CursorTime() const {
    return Spot ? Marks.Spots[*Spot].Time : (CursorColumn + 0.5) * ColumnSeconds();
}

void TTapeView::Rescale(int steps) {
    const int scale = std::clamp(Scale + steps, 0, ScaleShowingAll());
    if (scale == Scale) return;
    SetScale(scale, CursorTime(), CursorColumn - Delta.X);
}

void TTapeView::SetScale(int scale, double time, int onScreen) {
    Scale = scale;
    CursorColumn = ColumnOf(time);
    if (!Spot) SelectSpotAtCursor();
    Place(CursorColumn - onScreen);
    ScrollToCursor();
    DrawView();
}

void TTapeView::NextSpot(bool forwards) {
    const size_t count = Marks.Spots.size();
    std::optional<size_t> next;
    if (Spot) {
        if (forwards && *Spot + 1 < count) next = *Spot + 1;
        if (!forwards && *Spot > 0) next = *Spot - 1;
    } else {
        for (size_t i = 0; i < count; ++i) {
            const int column = SpotColumn(i);
            if (forwards && column > CursorColumn) {
                next = i;
                break;
            }
            if (!forwards && column < CursorColumn) next = i;
        }
    }
    if (!next) return;
    Spot = next;
    Frame = Marks.Spots[*next].Frames.First;
    CursorColumn = SpotColumn(*next);
    ScrollToCursor();
    DrawView();
}

void TTapeView::ShowFrame() {
    if (!Spot) return;
    FrameShown = true;
    Frame = Marks.Spots[*Spot].Frames.First;
    DrawView();
}

// The frame before or after the one shown, within its spot.
void TTapeView::NextFrame(int step) {
    if (!Spot) return;
    const DamageSpot& frames = Marks.Spots[*Spot].Frames;
    const size_t next = step < 0 ? (Frame > frames.First ? Frame - 1 : Frame)
                                 : std::min(Frame + 1, frames.Last);
    if (next == Frame) return;
    Frame = next;
    DrawView();
}

void TTapeView::ShowTape() {
    FrameShown = false;
    DrawView();
}

std::optional<TTakeFile> TTapeView::FileAtCursor() const {
    const double from = CursorColumn * ColumnSeconds(), to = from + ColumnSeconds();
    auto found = std::find_if(Marks.Files.begin(), Marks.Files.end(), [&](const TTakeFile& f) {
        return Spot ? f.File == Marks.Spots[*Spot].File : f.Start < to && f.End >= from;
    });
    if (found != Marks.Files.end()) return *found;
    if (!Spot) return std::nullopt;
    // A spot of a file that this take read no block of: the file as its own take read it.
    const size_t index = Marks.Spots[*Spot].File;
    return TTakeFile{index, Tape->Files[index].Start, Tape->Files[index].End};
}

std::vector<const TTakeMend*> TTapeView::MendsAtCursor() const {
    std::vector<const TTakeMend*> mends;
    for (const TTakeMend& mend : Marks.Mends) {
        if (ColumnOf(mend.Time) == CursorColumn) mends.push_back(&mend);
    }
    return mends;
}

bool TTapeView::TakeKey(TKeyCode key) {
    if (FrameShown) {
        switch (key) {
            case kbEsc:
            case kbEnter: ShowTape(); return true;
            case kbTab:
            case 'n': NextSpot(true); return true;
            case kbShiftTab:
            case 'p': NextSpot(false); return true;
            case kbLeft: NextFrame(-1); return true;
            case kbRight: NextFrame(1); return true;
            default: return false;
        }
    }
    switch (key) {
        case kbLeft: MoveCursor(CursorColumn - 1); break;
        case kbRight: MoveCursor(CursorColumn + 1); break;
        case kbPgUp:
        case kbCtrlLeft: Page(-1); break;
        case kbPgDn:
        case kbCtrlRight: Page(1); break;
        case kbHome: MoveCursor(0); break;
        case kbEnd: MoveCursor(Columns() - 1); break;
        case '+':
        case '=': Rescale(-1); break;
        case '-': Rescale(1); break;
        case kbTab:
        case 'n': NextSpot(true); break;
        case kbShiftTab:
        case 'p': NextSpot(false); break;
        case kbEnter: ShowFrame(); break;
        default: return false;
    }
    return true;
}

void TTapeView::HandleEvent(TEvent& event) {
    TScroller::HandleEvent(event);
    if (event.What == evKeyDown) {
        if (TakeKey(event.Key.Code)) ClearEvent(event);
    } else if (event.What == evMouseDown) {
        const TPoint at = MakeLocal(event.Mouse.Where);
        if (FrameShown) {
            if (event.Mouse.Double) ShowTape();
            ClearEvent(event);
        } else if (at.Y <= kMarksRow) {
            // A click on the picture of the recording puts the cursor there; a double click
            // on a damaged spot looks closer.
            MoveCursor(Delta.X + at.X);
            if (event.Mouse.Double) ShowFrame();
            ClearEvent(event);
        }
    }
}

void TTapeView::Draw() {
    const TTapeColors colors = TapeColorsOf(ColorsAround(this));
    TPage page(Size.X, Size.Y, colors.Text);
    if (FrameShown && Spot) {
        const TTakeSpot& spot = Marks.Spots[*Spot];
        DrawFrameZoom(page, Tape->Files[spot.File], spot.File + 1, spot.Frames, Frame, Glyphs,
                      colors);
    } else {
        DrawTapeStrip(page, *this, colors);
        const bool keys = Size.Y >= kRowsForKeys;
        if (const std::optional<TTakeFile> file = FileAtCursor()) {
            DrawFilePanel(page, kPanelRow, Size.Y - (keys ? 2 : 1), *Tape, *file, colors);
        } else {
            page.Text(0, kPanelRow,
                      Marks.Files.empty() ? "No file was found on this take"
                                          : "No file at the cursor",
                      colors.Text);
        }
        if (keys) {
            std::string line = "←→ PgUp PgDn Home End: move  +-: scale  Tab: next spot  "
                               "Enter: closer";
            if (Tape->Takes.size() > 1) line += "  T: take";
            page.Text(0, Size.Y - 1, line, colors.Text);
        }
    }
    for (int y = 0; y < Size.Y; ++y) WriteLine(0, y, Size.X, 1, page.Rows[size_t(y)]);
}

// ---- The window ----

namespace {

std::string TitleOf(const RescueOutcome& tape, size_t take) {
    return take < tape.Takes.size() ? "Tape view: " + tape.Takes[take] : "Tape view";
}

}  // namespace

TTapeWindow::TTapeWindow(const TRect& bounds, std::shared_ptr<const RescueOutcome> tape,
                         size_t take)
    : TWindow(bounds, TitleOf(*tape, take), wnNoNumber) {
    TScrollBar* bar = StandardScrollBar(sbHorizontal);
    TRect inside = GetExtent();
    inside.Grow(-1, -1);
    View = new TTapeView(inside, bar, std::move(tape), take);
    Insert(View);
}

void TTapeWindow::ShowTake(size_t take) {
    Title = TitleOf(*View->Tape, take);
    View->ShowTake(take);
    Frame->DrawView();
}

void TTapeWindow::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    // T goes on to the next take of the tape (a stereo recording has two).
    if (event.What == evKeyDown && (event.Key.Code == 't' || event.Key.Code == 'T')) {
        const size_t takes = std::max(View->Tape->Takes.size(), View->Tape->Levels.size());
        if (takes > 1) ShowTake((View->Take + 1) % takes);
        ClearEvent(event);
    }
}
