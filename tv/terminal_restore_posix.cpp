#include "tv/terminal_restore_posix.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <unistd.h>

namespace {

// What a signal handler needs to put the terminal back; set while a screen holds it.
bool Held = false;
volatile sig_atomic_t TerminalTaken = 0;
int OutFd = 1;
int InFd = 0;
termios SavedModes;
bool HaveModes = false;
char ResetSequence[512];
size_t ResetLength = 0;
void (*EndScreen)(void*) = nullptr;
void* EndContext = nullptr;

std::atomic<void (*)()> EndingCleanup{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read inside a signal handler");

constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
struct sigaction OldActions[std::size(kCaughtSignals)];
stack_t OldStack;
std::terminate_handler OldTerminate = nullptr;
alignas(16) char SignalStack[64 * 1024];

void EndHeldScreen() {
    if (Held && EndScreen) EndScreen(EndContext);
}

// Only what write(2) and tcsetattr can do: this runs inside a signal handler.
void RestoreFromSignal(int sig) {
    if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP) {
        if (void (*cleanup)() = EndingCleanup.load()) cleanup();
    }
    if (TerminalTaken) {
        TerminalTaken = 0;
        WriteToTerminal(OutFd, {ResetSequence, ResetLength});
        if (HaveModes) tcsetattr(InFd, TCSANOW, &SavedModes);
    }
    // The handler was reset on entry; the signal comes again with its default action.
    raise(sig);
}

}  // namespace

bool TerminalHeld() { return Held; }

void HoldTerminal(const TTerminalHold& hold) {
    InFd = hold.InFd;
    OutFd = hold.OutFd;
    HaveModes = hold.Modes != nullptr;
    if (HaveModes) SavedModes = *hold.Modes;
    ResetLength = std::min(hold.ResetSequence.size(), sizeof ResetSequence - 1);
    std::memcpy(ResetSequence, hold.ResetSequence.data(), ResetLength);
    EndScreen = hold.End;
    EndContext = hold.Context;

    Held = true;
    TerminalTaken = 1;
    stack_t stack{};
    stack.ss_sp = SignalStack;
    stack.ss_size = sizeof SignalStack;
    sigaltstack(&stack, &OldStack);  // a stack overflow still gets its terminal back
    struct sigaction action{};
    action.sa_handler = RestoreFromSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        sigaction(kCaughtSignals[i], &action, &OldActions[i]);
    }
    // An exception nobody caught: the terminal first, so that its message can be read.
    OldTerminate = std::set_terminate([] {
        EndHeldScreen();
        if (OldTerminate) OldTerminate();
        std::abort();
    });
    static bool atExitSet = false;
    if (!atExitSet) {
        atExitSet = true;
        std::atexit(EndHeldScreen);
    }
}

void ReleaseTerminal() {
    TerminalTaken = 0;
    for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        sigaction(kCaughtSignals[i], &OldActions[i], nullptr);
    }
    sigaltstack(&OldStack, nullptr);
    std::set_terminate(OldTerminate);
    Held = false;
    EndScreen = nullptr;
    EndContext = nullptr;
}

void SetTerminalTaken(bool taken) { TerminalTaken = taken ? 1 : 0; }

void SetEndingSignalCleanup(void (*cleanup)()) { EndingCleanup.store(cleanup); }

void EndAsOnHangUp() {
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &hangUp, nullptr);
    // The handler does it all and does not come back.
    if (Held) raise(SIGHUP);
    // No handler of ours: the cleanup, then the end SIGHUP has by default, also where it
    // was ignored.
    if (void (*cleanup)() = EndingCleanup.exchange(nullptr)) cleanup();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}

void WriteToTerminal(int fd, std::string_view data) {
    const char* at = data.data();
    size_t length = data.size();
    while (length > 0) {
        ssize_t n = write(fd, at, length);
        if (n <= 0) return;  // nothing more can be done from here
        at += n;
        length -= size_t(n);
    }
}
