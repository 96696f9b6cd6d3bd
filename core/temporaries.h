// The temporary files that are open now, by name, so that a signal that ends the program
// can remove them first: SIGINT, SIGTERM and SIGHUP must not leave hundreds of megabytes
// of a half-written recording behind.
// The list is the process's and has room for a few names at once; an output file enters
// its temporary while the ending signals are held back, so that no signal comes between
// the creation and the entry.
#pragma once

#include <csignal>

// Enters `name` (a temporary file that exists now) in the list: the slot to leave it again,
// or -1 when the list is full or the name too long for it.
int EnterTemporary(const char* name);
// The file of the slot is gone or has its final name; -1 does nothing.
void LeaveTemporary(int slot);

// Removes every file in the list. Async-signal-safe: only unlink(2), for a signal handler.
void RemoveOpenTemporaries();

// SIGINT, SIGTERM and SIGHUP held back for the lifetime of this object, and then delivered.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t Saved;
};

// For a program without a screen: SIGINT, SIGTERM and SIGHUP remove the open temporaries
// and then end the program as the signal would have. A signal that was ignored when the
// program started (nohup) stays ignored.
void CatchEndingSignals();

// A write beyond the file size limit (ulimit -f) fails with EFBIG, as on a full disk,
// instead of ending the program by SIGXFSZ. The signal is caught, not ignored, so that a
// program started from here gets the usual action.
void TakeFileSizeLimitAsWriteFailure();
