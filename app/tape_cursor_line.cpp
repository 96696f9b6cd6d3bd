#include "app/tape_cursor_line.h"

#include <string>
#include <vector>

#include "app/tape_page.h"
#include "rescue/damage_text.h"
#include "rescue/tape_signal.h"

namespace {

// The frames mended in the cursor's column: "Mended at 7.500 s: file 1, byte 12 from TAKE".
std::string MendedLine(const TTapeView& view, const std::vector<const TTakeMend*>& mends) {
    const size_t index = mends.front()->File;
    const RescuedFile& file = view.Tape->Files[index];
    const MendedFrame* from = nullptr;
    const MendedFrame* to = nullptr;
    for (const TTakeMend* mend : mends) {
        if (mend->File != index) continue;
        const MendedFrame& frame = file.Mended[mend->Frame];
        if (!from || frame.Offset < from->Offset) from = &frame;
        if (!to || frame.Offset > to->Offset) to = &frame;
    }
    std::string line = "Mended at " + FixedText(mends.front()->Time, 3) + " s: file " +
                       std::to_string(index + 1) + ", " +
                       FramesPlaceText(file, from->Offset, to->Offset);
    if (from->From < view.Tape->Takes.size()) line += " from " + view.Tape->Takes[from->From];
    return line;
}

}  // namespace

// What is at the cursor: the damaged spot there, the frames mended there, or the time and
// level.
std::string CursorLine(const TTapeView& view) {
    const RescueOutcome& tape = *view.Tape;
    const double columnSeconds = view.ColumnSeconds();
    if (view.Spot) {
        const TTakeSpot& spot = view.Marks.Spots[*view.Spot];
        const RescuedFile& file = tape.Files[spot.File];
        const FrameDamageAt& from = file.Damage[spot.Frames.First];
        const FrameDamageAt& to = file.Damage[spot.Frames.Last];
        return "Damage " + std::to_string(*view.Spot + 1) + " of " +
               std::to_string(view.Marks.Spots.size()) + " at " + FixedText(from.Time, 3) +
               " s: file " + std::to_string(spot.File + 1) + ", " +
               FramesPlaceText(file, from.Offset, to.Offset) + ", " + DamageKindText(from.Kind);
    }
    const std::vector<const TTakeMend*> mends = view.MendsAtCursor();
    if (!mends.empty()) return MendedLine(view, mends);
    const double at = view.CursorColumn * columnSeconds;
    std::string line = "Cursor at " + FixedText(at, 2) + " s";
    if (!view.Levels().Rms.empty()) {
        const double rms = view.Levels().RmsBetween(at, at + columnSeconds);
        const double decibels = LevelDecibels(rms);
        line += decibels <= kQuietestDecibels ? ": below -60 dB"
                                              : ": " + FixedText(decibels, 1) + " dB";
    }
    return line + "; a column is " + ShortSecondsText(columnSeconds) + " s";
}
