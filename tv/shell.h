// The command shell of the standard DOS shell command, the system's own: $SHELL (else
// /bin/sh) on POSIX in shell_posix.cpp, %COMSPEC% (else cmd.exe) on Windows in
// shell_windows.cpp.
#pragma once

// Tells how to come back, runs the shell on the terminal or console that the screen has
// handed over, and waits for it to end.
void RunCommandShell();
