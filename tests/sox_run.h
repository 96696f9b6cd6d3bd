// sox as the rescue corpus runs it. Each call works in a directory of its own, which mkdtemp
// makes unique to the process and thread and which goes when the call ends, so that no call
// reads what an earlier call, another thread or another process left behind. A call that
// fails or complains throws with sox's own words: a recording that cannot be made is never
// measured as another one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "process_runner.h"

namespace rescue_corpus {

// A directory for one call's files inside `dir`, removed with everything in it at the end.
class SoxScratch {
public:
    explicit SoxScratch(const std::string& dir) : Dir(dir + "/sox-XXXXXX") {
        if (!mkdtemp(Dir.data())) throw std::runtime_error("cannot make a directory in " + dir);
    }
    ~SoxScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
    SoxScratch(const SoxScratch&) = delete;
    SoxScratch& operator=(const SoxScratch&) = delete;

    std::string Path(std::string_view name) const { return Dir + "/" + std::string(name); }

private:
    std::string Dir;
};

// What sox says of a condition's own level ("output clipped 12 samples") is no fault of the
// recording; any other line is.
inline bool OnlyClipped(const std::string& err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.find(" clipped ") == std::string::npos) return false;
    }
    return true;
}

inline std::string SoxCommand(const std::vector<std::string>& args) {
    std::string command = "sox";
    for (const std::string& arg : args) command += " " + arg;
    return command;
}

// Runs sox with `args`; throws when it could not start, failed or complained.
inline void RunSox(const std::vector<std::string>& args) {
    // Options from the environment would make another recording of the same call. Once, for
    // calls from threads at once.
    static const bool ownOptions = unsetenv("SOX_OPTS") == 0;
    (void)ownOptions;
    const ProcessRun run = RunProcess("sox", args);
    if (run.ExitCode < 0) throw std::runtime_error("sox could not be started: " + SoxCommand(args));
    if (run.ExitCode != 0) {
        throw std::runtime_error("sox failed with exit status " + std::to_string(run.ExitCode) +
                                 ": " + run.Err + "(" + SoxCommand(args) + ")");
    }
    if (!OnlyClipped(run.Err)) {
        throw std::runtime_error("sox complained: " + run.Err + "(" + SoxCommand(args) + ")");
    }
}

}  // namespace rescue_corpus
