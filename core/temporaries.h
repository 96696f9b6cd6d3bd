// The temporary files that are open now, by name, so that a signal that ends the program
// can remove them first: SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break and a
// closed console) must not leave hundreds of megabytes of a half-written recording behind.
// The list is the process's and has room for a few hundred names at once; an output file enters
// its temporary while the ending signals are held back, so that no signal comes between
// the creation and the entry.
// The list is common to the systems; catching the signals is in temporaries_posix.cpp and
// temporaries_windows.cpp.
#pragma once

#include <cstddef>

// The longest name the list keeps, in bytes, its closing NUL included.
inline constexpr size_t kTemporaryNameRoom = 4096;

// Enters `name` (a temporary file that exists now) in the list: the slot to leave it again,
// or -1 when the list is full or the name too long for it.
int EnterTemporary(const char* name);
// The file of the slot is gone or has its final name; -1 does nothing.
void LeaveTemporary(int slot);

// Removes every file in the list. Async-signal-safe: only unlink(2), for a signal handler.
// On Windows the file goes as soon as the writer's handle closes, at the latest when the
// process ends.
void RemoveOpenTemporaries();

// RemoveOpenTemporaries for a handler that ends the program next: on Windows, where the
// handler runs beside the program, no new temporary is entered from then on.
void RemoveOpenTemporariesAtEnd();

// SIGINT, SIGTERM and SIGHUP held back for the lifetime of this object, and then delivered.
// On Windows the console's control handler waits meanwhile.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    alignas(8) unsigned char Saved[128];  // the signal mask before, on POSIX
};

// For a program without a screen: SIGINT, SIGTERM and SIGHUP remove the open temporaries
// and then end the program as the signal would have. A signal that was ignored when the
// program started (nohup) stays ignored. On Windows a console control handler does the
// same for Ctrl+C, Ctrl+Break and the console's closing, ending the program with the exit
// code of an interrupted one (0xC000013A).
void CatchEndingSignals();

// A write beyond the file size limit (ulimit -f) fails with EFBIG, as on a full disk,
// instead of ending the program by SIGXFSZ. The signal is caught, not ignored, so that a
// program started from here gets the usual action. Windows has no such limit.
void TakeFileSizeLimitAsWriteFailure();
