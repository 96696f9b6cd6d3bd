#include "core/temporaries.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace {

// A slot is Free, being Filled (its name not complete: a signal passes it by) or Ready.
enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> State{kFree};
    char Name[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

Slot Slots[8];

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

}  // namespace

int EnterTemporary(const char* name) {
    size_t length = std::strlen(name);
    if (length >= sizeof Slots[0].Name) return -1;
    for (size_t i = 0; i < std::size(Slots); ++i) {
        int expected = kFree;
        if (!Slots[i].State.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(Slots[i].Name, name, length + 1);
        Slots[i].State.store(kReady);
        return static_cast<int>(i);
    }
    return -1;
}

void LeaveTemporary(int slot) {
    if (slot >= 0 && slot < static_cast<int>(std::size(Slots))) Slots[slot].State.store(kFree);
}

void RemoveOpenTemporaries() {
    for (Slot& slot : Slots) {
        if (slot.State.load() == kReady) unlink(slot.Name);
    }
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending = EndingSignals();
    sigprocmask(SIG_BLOCK, &ending, &Saved);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &Saved, nullptr); }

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
