// Everything tapirex-cli writes to stdout goes out through here. A write that fails (a full
// disk, a closed stream) is remembered with its reason, the rest of the output is dropped,
// and the run ends as a failure: a log or a listing that did not arrive is no success.
#pragma once

#include <string>
#include <string_view>

// Writes all of `bytes` to stdout at once, or nothing more after the first failure.
void WriteStdout(std::string_view bytes);

// Writes `bytes` to stderr in one piece, as far as it goes: a Windows console shows a UTF-8
// character only when its bytes come in one write, and the C library's unbuffered stderr
// may give them one at a time.
void WriteStderr(std::string_view bytes);

// The exit status of the run: kExitFailed, after "tapirex-cli: cannot write to stdout:
// REASON" on stderr, when a write to stdout failed; `status` otherwise.
int WithStdoutOutcome(int status);

// Gathers many small pieces into large blocks for WriteStdout.
class StdoutBlocks {
public:
    ~StdoutBlocks() { Flush(); }
    void Put(std::string_view bytes) {
        Pending.append(bytes);
        if (Pending.size() >= kBlock) Flush();
    }
    void Flush() {
        WriteStdout(Pending);
        Pending.clear();
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    std::string Pending;
};
