// The program object: owns the screen side, runs the event loop, and holds the desktop,
// the menu bar and the status line.
#pragma once

#include <deque>

#include "tv/group.h"
#include "tv/screen.h"

class TDeskTop;
class TMenuBar;
class TStatusLine;
class TWindow;

class TProgram : public TGroup {
public:
    explicit TProgram(TScreen& screen);
    ~TProgram() override;

    // Builds the desktop, menu bar and status line through the Init operations below
    // (the menu bar on row 0, the status line on the last row, the desktop between).
    // Called by the derived program's constructor, so that its own Init versions run.
    void Initialize();
    virtual TMenuBar* InitMenuBar(TRect bounds);
    virtual TStatusLine* InitStatusLine(TRect bounds);
    virtual TDeskTop* InitDeskTop(TRect bounds);

    void Run() { Execute(); }
    void HandleEvent(TEvent& event) override;
    void GetProgramEvent(TEvent& event);
    void PutProgramEvent(const TEvent& event) { Pending.push_back(event); }
    // Inserts a window into the desktop when it is valid; returns it, or nullptr.
    TWindow* InsertWindow(TWindow* window);
    uint16_t ExecuteDialog(TView* dialog);  // runs it modally on the desktop, then destroys it
    virtual void Idle();
    // Shows everything drawn so far, with the cursor of the focused view.
    void FlushScreen();
    // For a long operation that reads no events: a change of the screen's size that came
    // meanwhile is taken as the event loop takes it, everything laid out and drawn for the
    // new size. Keys and the mouse stay unread. True when the size had changed.
    bool TakeResize();

    TScreen& Display;
    TDeskTop* DeskTop = nullptr;
    TMenuBar* MenuBar = nullptr;
    TStatusLine* StatusLine = nullptr;

    static TProgram* Application;

private:
    void ScreenChanged();

    std::deque<TEvent> Pending;
    TCommandSet LastCommands;
};
