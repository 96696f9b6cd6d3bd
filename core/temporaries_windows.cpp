// The ending events of a Windows console: Ctrl+C, Ctrl+Break, and the console closed or
// the system shutting down, through SetConsoleCtrlHandler. The handler runs on a thread of
// its own, beside the program's: a lock keeps it from coming between the creation of a
// temporary and its entry in the list.
#include <windows.h>

#include "core/system_files.h"
#include "core/temporaries.h"

namespace {

SRWLOCK EndingLock = SRWLOCK_INIT;

BOOL WINAPI RemoveAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            RemoveOpenTemporariesAtEnd();
            // As the console's default handler ends a program, without running the rest
            // of it on the other thread.
            TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

// How deeply this thread holds the lock: a hold within a hold (a temporary left while a
// folder's files are put in place) takes it only once, as the signal mask does on POSIX.
thread_local int HeldDepth = 0;

EndingSignalsHeld::EndingSignalsHeld() {
    if (HeldDepth++ == 0) AcquireSRWLockExclusive(&EndingLock);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    if (--HeldDepth == 0) ReleaseSRWLockExclusive(&EndingLock);
}

void RemoveOpenTemporariesAtEnd() {
    // Held until the process is gone: no new temporary comes after these.
    AcquireSRWLockExclusive(&EndingLock);
    RemoveOpenTemporaries();
}

void CatchEndingSignals() { SetConsoleCtrlHandler(RemoveAndEnd, TRUE); }

void TakeFileSizeLimitAsWriteFailure() {}
