// The screen of the system the program runs on: the terminal through ncursesw on POSIX
// (terminal_screen), the console on Windows (console_screen). The build has one of them.
#pragma once

#include <memory>

#include "tv/screen.h"

// Takes over the terminal or the console, which is put back however the program ends;
// throws std::runtime_error when there is none.
std::unique_ptr<TScreen> OpenSystemScreen();

// A cleanup that runs first when the program is ended from outside while the screen is
// held, before the screen is put back and the program ends: on POSIX SIGINT, SIGTERM and
// SIGHUP, inside the signal handler, so that it may make async-signal-safe calls only; on
// Windows Ctrl+C, Ctrl+Break and the console's closing, on the console's handler thread.
// nullptr takes it away.
void SetEndingSignalCleanup(void (*cleanup)());
