// The console of tapirex-cli, the part that differs between systems: console_posix.cpp and
// console_windows.cpp.
#pragma once

#include <string>

#include "cli/command_line.h"

// Readies stdout and stderr before anything is written. On Windows they take bytes as
// they are (binary mode: the listing's CR LF stays CR LF), a console shows UTF-8 (its
// code page is put back at the end) and draws the progress bar's escape sequences where
// it can.
void PrepareConsole();

// ProgressWanted (cli/command_line.h) is here too: on Windows stderr is a terminal when it
// is a console, not a file or NUL.

// What takes a progress bar of `columns` characters off its line and puts the cursor at
// its start: "\r\x1b[K" where escape sequences work, else blanks between two "\r".
std::string BarEraser(size_t columns);
