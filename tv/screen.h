// Where the views draw and where events come from: a real terminal or, in tests, memory.
#pragma once

#include <vector>

#include "tv/draw_buffer.h"
#include "tv/event.h"
#include "tv/geometry.h"

class TScreen {
public:
    virtual ~TScreen() = default;

    TPoint Size() const { return Extent; }
    // The screen counts as being in its 43/50-line mode from 43 rows on.
    bool IsTallScreen() const { return Extent.Y >= 43; }
    TCell& At(int x, int y) { return Cells[size_t(y) * size_t(Extent.X) + size_t(x)]; }
    const TCell& At(int x, int y) const { return Cells[size_t(y) * size_t(Extent.X) + size_t(x)]; }

    // Shows what was drawn since the last flush; only the changed cells go out.
    virtual void Flush() = 0;
    // The next event, waiting at most `timeoutMs` (-1: as long as it takes). Returns
    // false when none came. A change of the screen's size comes as the broadcast
    // cmScreenChanged, with Size() already updated.
    virtual bool ReadEvent(TEvent& event, int timeoutMs) = 0;
    // A change of size that came while no event is read (a long operation runs), found
    // without reading any input: keys and the mouse stay unread. True when Size() has
    // changed; the views are then to be laid out again.
    virtual bool PollResize() { return false; }
    virtual void SetCursor(TPoint where, bool visible) = 0;
    // Hands the terminal to another program (a shell), on a clear screen, and takes it back.
    virtual void Suspend() {}
    virtual void Resume() {}

protected:
    void Resize(TPoint size) {
        Extent = size;
        Cells.assign(size_t(size.X) * size_t(size.Y), TCell{});
    }

private:
    TPoint Extent;
    std::vector<TCell> Cells;
};
