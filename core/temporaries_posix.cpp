// The ending signals of POSIX: SIGINT, SIGTERM and SIGHUP, and SIGXFSZ.
#include <csignal>
#include <unistd.h>

#include "core/system_files.h"
#include "core/temporaries.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    return set;
}

void RemoveAndEnd(int sig) {
    RemoveOpenTemporaries();
    // The handler was reset on entry: the signal comes again with its default action.
    raise(sig);
}

void NoteFileSizeLimit(int) {}

sigset_t* SavedMask(unsigned char* saved) { return reinterpret_cast<sigset_t*>(saved); }

}  // namespace

void RemoveTemporaryName(const char* name) { unlink(name); }

// A signal handler runs in the program's own thread, with the ending signals held.
void RemoveOpenTemporariesAtEnd() { RemoveOpenTemporaries(); }

EndingSignalsHeld::EndingSignalsHeld() {
    static_assert(sizeof(sigset_t) <= sizeof Saved && alignof(sigset_t) <= 8);
    sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, SavedMask(Saved));
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, SavedMask(Saved), nullptr); }

void CatchEndingSignals() {
    struct sigaction action{};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    action.sa_mask = EndingSignals();  // one at a time: the first one ends the program
    for (int sig : kEndingSignals) {
        struct sigaction old{};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &action, nullptr);
    }
}

void TakeFileSizeLimitAsWriteFailure() {
    struct sigaction action{};
    action.sa_handler = NoteFileSizeLimit;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}
