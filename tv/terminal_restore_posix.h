// The terminal put back however the program ends. While a screen holds the terminal,
// SIGINT, SIGTERM, SIGHUP and the crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, on a
// stack of their own, so that a stack overflow is caught too) write the reset sequence,
// set the terminal's saved modes again and end the program as the signal would have.
// exit() and an exception nobody caught end the screen the orderly way instead.
// The state behind this is the process's: one screen holds the terminal at a time.
#pragma once

#include <string_view>
#include <termios.h>

#include "tv/system_screen.h"

// How the terminal is put back, as the screen tells it when it has taken the terminal.
struct TTerminalHold {
    int InFd = 0;                    // whose modes are set again
    int OutFd = 1;                   // where the reset sequence goes
    const termios* Modes = nullptr;  // the modes to set again; none when they could not be read
    std::string_view ResetSequence;  // kept up to its first 511 bytes
    // The orderly end, on exit() and on an exception nobody caught; curses may be used there.
    void (*End)(void* context) = nullptr;
    void* Context = nullptr;
};

// Whether a screen holds the terminal.
bool TerminalHeld();

// Catches the signals and the uncaught exception, keeping what is needed to put the
// terminal back; the terminal counts as taken from here on. Only while none is held.
void HoldTerminal(const TTerminalHold& hold);

// The handlers go back to what they were before HoldTerminal.
void ReleaseTerminal();

// Whether the terminal is in the program's modes now. While it is not (a shell started
// from the program, or the orderly end under way), a signal leaves it as it is.
void SetTerminalTaken(bool taken);

// SetEndingSignalCleanup (tv/system_screen.h): what SIGINT, SIGTERM and SIGHUP run first,
// before the terminal is put back and the program ends, while a terminal is held.

// Ends the program as SIGHUP does: for a terminal that is gone without sending one, its
// input at its end. Through the handler while a terminal is held (the cleanup, the terminal
// put back as far as it can be), else the cleanup and then SIGHUP's default end.
[[noreturn]] void EndAsOnHangUp();

// Writes all of `data` to `fd`, or as much as the system takes; async-signal-safe.
void WriteToTerminal(int fd, std::string_view data);
