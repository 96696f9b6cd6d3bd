// Window > Tape view: one take of a tape as its decoder measured it. The level along the
// recording as a strip of blocks, a time ruler, the files found as spans under it, each
// damaged spot in red, and a cursor; below, the file under the cursor: its bit rate, level,
// signal-to-noise ratio and the histogram of its half-waves. Enter on a damaged spot shows
// the waveform around its frame, its half-waves, cells and bits; Esc goes back.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "app/zoom_glyphs.h"
#include "rescue/rescue_step.h"
#include "tv/scroll_bar.h"
#include "tv/scroller.h"
#include "tv/window.h"

// A damaged spot on one take, in the order of its recording.
struct TTakeSpot {
    size_t File = 0;     // into the tape's Files
    DamageSpot Frames;   // its frames in the file's Damage
    double Time = 0;     // seconds: its first frame, in the take
};

// A file that a take read (some of its blocks at least), in that take's seconds.
struct TTakeFile {
    size_t File = 0;  // into the tape's Files
    double Start = 0;
    double End = 0;
};

// A frame that a take lost, mended from another take.
struct TTakeMend {
    size_t File = 0;   // into the tape's Files
    size_t Frame = 0;  // in the file's Mended
    double Time = 0;   // seconds, in the take
};

// What a take shows: the files it read, the damaged spots read by it and the frames it lost
// that another take mended.
struct TTakeMarks {
    std::vector<TTakeFile> Files;  // by start
    std::vector<TTakeSpot> Spots;  // by time
    std::vector<TTakeMend> Mends;  // by time
    double Seconds = 0;            // its recording's length, at least up to the last mark
};
TTakeMarks MarksOfTake(const RescueOutcome& tape, size_t take);

// The take that a tape view opens on: the one of the first file found.
size_t FirstTakeOf(const RescueOutcome& tape);

// The seconds a column stands for at a scale: 1, 2, 5, 10, 20, ... slices of the level.
double ColumnSecondsAt(double sliceSeconds, int scale);

class TTapeView : public TScroller {
public:
    TTapeView(const TRect& bounds, TScrollBar* horizontal,
              std::shared_ptr<const RescueOutcome> tape, size_t take);

    void Draw() override;
    void HandleEvent(TEvent& event) override;
    void ChangeBounds(const TRect& bounds) override;
    // The scroll bar's value is the first column shown; the cursor stays in sight.
    void ScrollDraw() override;

    // Shows another take, from its start, at the scale that shows it whole.
    void ShowTake(size_t take);
    // Moves the cursor to a column of the recording (kept within it) and scrolls it into view.
    void MoveCursor(int column);
    // Finer (steps < 0) or coarser; the time under the cursor stays where it was on screen.
    void Rescale(int steps);
    // The cursor to the next or previous damaged spot.
    void NextSpot(bool forwards);
    void NextFrame(int step);
    // The waveform of the spot at the cursor, if there is one there; and back to the tape.
    void ShowFrame();
    void ShowTape();

    // At the coarsest scale the whole recording spans the view's width, whatever time a
    // column then stands for; the finer ones are ColumnSecondsAt.
    double ColumnSeconds() const;
    bool ShowsAll() const { return Scale >= ScaleShowingAll(); }
    int Columns() const;  // of the whole recording at the present scale
    int ColumnOf(double seconds) const;  // the column that a time falls in
    const SignalLevels& Levels() const;
    // The file under the cursor (that of the spot there first), or none.
    std::optional<TTakeFile> FileAtCursor() const;
    // The mended frames in the cursor's column.
    std::vector<const TTakeMend*> MendsAtCursor() const;

    std::shared_ptr<const RescueOutcome> Tape;
    size_t Take = 0;
    TTakeMarks Marks;
    int Scale = 0;
    int CursorColumn = 0;            // from the recording's start
    std::optional<size_t> Spot;      // into Marks.Spots: the one at the cursor
    bool FrameShown = false;         // the waveform of Spot fills the view
    size_t Frame = 0;                // the frame of Spot shown, in its file's Damage
    TZoomGlyphs Glyphs = ZoomGlyphsHere();  // what the waveform of a frame is drawn in

private:
    bool TakeKey(TKeyCode key);
    int ScaleShowingAll() const;
    // The scale set, with the cursor on `time` at `onScreen` columns from the view's edge.
    void SetScale(int scale, double time, int onScreen);
    double CursorTime() const;  // of the spot at the cursor, else the middle of its column
    int SpotColumn(size_t spot) const;
    void SelectSpotAtCursor();
    // Sets the scroll bar for the scale, with `first` the first column shown.
    void Place(int first);
    void ScrollToCursor();
    void Page(int direction);  // a view's width back or on
};

class TTapeWindow : public TWindow {
public:
    // Over take `take` of `tape` (each of its takes through T).
    TTapeWindow(const TRect& bounds, std::shared_ptr<const RescueOutcome> tape, size_t take);

    void HandleEvent(TEvent& event) override;
    void ShowTake(size_t take);

    TTapeView* View = nullptr;
};
