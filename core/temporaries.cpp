#include "core/temporaries.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/system_files.h"

namespace {

// A slot is Free, being Filled or emptied (a signal passes it by) or Ready. A Ready slot's
// name is a copy of its own, which stays until the slot is left.
enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> State{kFree};
    char* Name = nullptr;
};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

// Room for a folder's files written all at once, by a few commands side by side: a
// rescue holds two files for each file of its tape until the last one is written.
Slot Slots[512];

}  // namespace

int EnterTemporary(const char* name) {
    size_t length = std::strlen(name);
    if (length >= kTemporaryNameRoom) return -1;
    for (size_t i = 0; i < std::size(Slots); ++i) {
        int expected = kFree;
        if (!Slots[i].State.compare_exchange_strong(expected, kFilling)) continue;
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr) {
            Slots[i].State.store(kFree);
            return -1;
        }
        std::memcpy(copy, name, length + 1);
        Slots[i].Name = copy;
        Slots[i].State.store(kReady);
        return static_cast<int>(i);
    }
    return -1;
}

void LeaveTemporary(int slot) {
    if (slot < 0 || slot >= static_cast<int>(std::size(Slots))) return;
    // Held, so that the Windows handler, on a thread of its own, never reads a freed name.
    EndingSignalsHeld held;
    Slots[slot].State.store(kFilling);
    std::free(Slots[slot].Name);
    Slots[slot].Name = nullptr;
    Slots[slot].State.store(kFree);
}

void RemoveOpenTemporaries() {
    for (Slot& slot : Slots) {
        if (slot.State.load() == kReady) RemoveTemporaryName(slot.Name);
    }
}
