// The real terminal, through ncursesw: colours, keys, the mouse (SGR reports included),
// resizing, and a terminal that is put back as it was however the program ends.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "tv/mouse_tracker.h"
#include "tv/screen.h"

class TTerminalScreen : public TScreen {
public:
    // Takes over the terminal on stdin/stdout; throws std::runtime_error when there is none.
    TTerminalScreen();
    ~TTerminalScreen() override;
    TTerminalScreen(const TTerminalScreen&) = delete;
    TTerminalScreen& operator=(const TTerminalScreen&) = delete;

    void Flush() override;
    bool ReadEvent(TEvent& event, int timeoutMs) override;
    bool PollResize() override;
    void SetCursor(TPoint where, bool visible) override;
    void Suspend() override;
    void Resume() override;

private:
    using TClock = std::chrono::steady_clock;

    // One thing read from curses: a character, a curses key code, or nothing (timeout).
    struct TInput {
        enum { None, Char, Key } Kind = None;
        int Value = 0;
    };

    void SetUpColors();
    void TakeMouse();
    void End();
    void Resized();
    // Tells curses the terminal's size when it has changed without curses reading it.
    void FollowTerminalSize();
    TInput Next(int timeoutMs);
    // The terminal has hung up or its other end has closed: input is at its end for good.
    bool InputGone() const;
    void PushBack(TInput input) { Unread.push_front(input); }
    bool Translate(TInput input, TEvent& event);
    bool TranslateEscape(TEvent& event);
    bool TranslateSgrMouse(TEvent& event);
    bool TranslateX10Mouse(TEvent& event);
    bool TranslateCursesMouse(TEvent& event);
    bool MouseReport(int button, bool press, bool motion, TPoint where, TEvent& event);
    void WriteCell(int x, int y, const TCell& cell);
    void ApplyCursor();

    void* Terminal = nullptr;  // the curses SCREEN
    int InFd = 0;
    int OutFd = 1;
    std::string ClearSequence;  // the terminal's own, for a shell to start on
    bool Ended = false;
    int PairOf[256] = {};
    unsigned AttrsOf[256] = {};

    std::vector<TCell> Shown;  // what the terminal shows, to write only the changes
    TPoint ShownSize;
    TPoint CursorAt;
    bool CursorVisible = false;
    int CursorState = -1;  // what curs_set was last told
    bool Suspended = false;

    std::deque<TInput> Unread;
    TMouseTracker Mouse;
};
