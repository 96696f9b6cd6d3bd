// Trials of two takes: the same tape recorded twice, each take harmed in its own way (its own
// noise, a dropout or a hole where the other is clean, a take that starts late or misses a
// block, one at another speed and rate), rescued together and each alone.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "rescue_conditions.h"
#include "rescue_corpus.h"

namespace rescue_corpus {

// One take of a trial: its recording, whose Blocks and Frames are the whole tape at their
// times in it, and the blocks of the tape that it does not hold whole.
struct TrialTake {
    Recording Signal;
    std::vector<size_t> Lacks;

    bool Holds(size_t block) const {
        return std::find(Lacks.begin(), Lacks.end(), block) == Lacks.end();
    }
};

struct TakeTrial {
    const char* Name;
    std::function<std::vector<TrialTake>(const std::string& dir)> Make;
};

// A text of `size` bytes in lines of BASIC, as a user's notes: 2711 bytes are the text that
// users met, eleven blocks on tape.
inline Bytes LongText(size_t size) {
    Bytes text;
    for (int line = 10; text.size() < size; line += 10) {
        const std::string row = std::to_string(line) + " PRINT \"LINE " + std::to_string(line) +
                                " OF THE LONG NOTES, KEPT ON TAPE\"\r\n";
        text.insert(text.end(), row.begin(), row.end());
    }
    text.resize(size);
    return text;
}

inline std::vector<SignalBlock> LongNotesTape() {
    return FileBlocks(cassette::kTypeText, "LONG", TextDataBlocks(LongText(2711)));
}

// The signal of block `block` gone, its leader with it: the take does not hold it.
inline void EraseBlock(TrialTake& take, size_t block) {
    Recording& r = take.Signal;
    const SignalBlock& signal = r.Blocks[block];
    const double from = r.Frames[block].front().Start - signal.LeaderBits / signal.Baud - 0.05;
    const auto first = static_cast<size_t>(std::max(0.0, from) * r.Rate);
    const auto last = std::min(r.Samples.size(), static_cast<size_t>(r.Frames[block].back().End * r.Rate));
    std::fill(r.Samples.begin() + static_cast<ptrdiff_t>(first),
              r.Samples.begin() + static_cast<ptrdiff_t>(last), 0.0f);
    take.Lacks.push_back(block);
}

inline TrialTake NoisyTake(const std::string& dir, double decibels) {
    TrialTake take{Synthesize(LongNotesTape()), {}};
    AddNoise(take.Signal, dir, decibels);
    return take;
}

inline const std::vector<TakeTrial>& TakeTrials() {
    static const std::vector<TakeTrial> trials = {
        // What users met: one take under heavy noise, the other with a dropout in a block.
        {"TakesNoisyAndWithADropout",
         [](const std::string& d) {
             TrialTake drop{Synthesize(LongNotesTape()), {}};
             AddDropouts(drop.Signal, drop.Signal.Frames[4][120].Start, 1000, 0.015, 0.1);
             AddNoise(drop.Signal, d, -25);
             return std::vector<TrialTake>{NoisyTake(d, -2), drop};
         }},
        {"TakesEachUnderItsOwnNoise",
         [](const std::string& d) { return std::vector<TrialTake>{NoisyTake(d, -3), NoisyTake(d, -3)}; }},
        {"TakesWithHolesWhereTheOtherIsClean",
         [](const std::string& d) {
             std::vector<TrialTake> takes{NoisyTake(d, -15), NoisyTake(d, -15)};
             CutHole(takes[0].Signal, takes[0].Signal.Frames[3][100].Start + 0.002, 0.2);
             CutHole(takes[1].Signal, takes[1].Signal.Frames[7][30].Start + 0.003, 0.2);
             return takes;
         }},
        {"TakesOneStartingLate",
         [](const std::string& d) {
             std::vector<TrialTake> takes{NoisyTake(d, -6), NoisyTake(d, -10)};
             CutStart(takes[1].Signal, takes[1].Signal.Frames[3][50].Start);
             takes[1].Lacks = {0, 1, 2, 3};
             return takes;
         }},
        {"TakesOneMissingABlock",
         [](const std::string& d) {
             std::vector<TrialTake> takes{NoisyTake(d, -6), NoisyTake(d, -6)};
             EraseBlock(takes[0], 5);
             return takes;
         }},
        {"TakesAtAnotherSpeedAndRate",
         [](const std::string& d) {
             TrialTake fast{WithSox(Synthesize(LongNotesTape()), d, {"speed", "1.04"}, 48000), {}};
             AddNoise(fast.Signal, d, -6);
             return std::vector<TrialTake>{NoisyTake(d, -6), fast};
         }},
    };
    return trials;
}

}  // namespace rescue_corpus
