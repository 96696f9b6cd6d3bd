// One user of stderr at a time: a library call whose stderr is being caught, or a line of the
// program's own. With several tapes rescued at once, a line written while another thread's
// call has stderr caught would land in that catch instead of on the terminal.
#pragma once

#include <mutex>

inline std::mutex& StderrLock() {
    static std::mutex lock;
    return lock;
}
