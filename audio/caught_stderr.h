// What a library prints to stderr while it works, caught instead of reaching the terminal:
// libmpg123 (through libsndfile) prints a line for each damaged frame of an MP3, which would
// run across the program's screen, and past the command line's own words. The descriptor 2
// moves (caught_stderr_posix.cpp, caught_stderr_windows.cpp); the lines are read the same.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "core/stderr_lock.h"

class CaughtStderr {
public:
    // Catches into an unlinked temporary file; when none can be made, calls print as before.
    CaughtStderr();
    ~CaughtStderr();
    CaughtStderr(const CaughtStderr&) = delete;
    CaughtStderr& operator=(const CaughtStderr&) = delete;

    // Runs the library's `call` with stderr going into the catch, then puts stderr back,
    // so that the program's own lines between two calls (the progress bar) still show.
    template <typename Call>
    auto Around(Call call) {
        Redirection redirection(*this);
        return call();
    }

    // The lines caught so far, and the first error among them ("dequantization failed!",
    // its source place taken off), or the first line when none says "error".
    uint64_t Lines() const { return LineCount; }
    const std::string& FirstComplaint() const { return First; }
    // Forgets the lines so far: the reading starts again and would print them again.
    void Restart() {
        LineCount = 0;
        First.clear();
        FirstIsError = false;
    }

private:
    class Redirection {
    public:
        explicit Redirection(CaughtStderr& caught);
        ~Redirection();
        Redirection(const Redirection&) = delete;
        Redirection& operator=(const Redirection&) = delete;

    private:
        std::lock_guard<std::mutex> Holding{StderrLock()};  // before stderr moves, after it is back
        CaughtStderr& Caught;
        int Saved = -1;
    };

    // Reads the catch (the system's part), hands it to TakeText and empties it.
    void TakeCaught();
    void TakeText(std::string_view text);
    void TakeLastLine();
    void TakeLine(std::string line);

    int Catch = -1;
    std::string Partial;  // the line being read
    uint64_t LineCount = 0;
    std::string First;
    bool FirstIsError = false;
};
