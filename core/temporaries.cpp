#include "core/temporaries.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "core/system_files.h"

namespace {

// A slot is Free, being Filled (its name not complete: a signal passes it by) or Ready.
enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
    std::atomic<int> State{kFree};
    char Name[kTemporaryNameRoom];
};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

Slot Slots[8];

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
        if (slot.State.load() == kReady) RemoveTemporaryName(slot.Name);
    }
}
