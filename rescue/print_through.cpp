#include "rescue/print_through.h"

#include <algorithm>
#include <cmath>

namespace {

// An echo lies this far below the block it copies or more. Print-through on cassette tape
// lies 40 to 60 dB down when it is new and comes up to 30 dB down on old tapes kept wound
// for years; blocks of one tape lie within a few dB of each other, and even a head clog that
// still leaves a block readable takes 20 dB. 25 dB lies between.
constexpr double kEchoDecibels = 25;

// An echo that follows its block has its leader under that block, so the leader read runs on
// from the block's end; a block of the tape follows a gap of silence. Such an echo, near the
// noise, may read louder than it is: on PrintThrough30DecibelsDown the echoes 30 dB down read
// 24 to 30 dB down, up to 6 dB too loud. It is taken for one from 5 dB less far below.
constexpr double kRunningOnEchoDecibels = kEchoDecibels - 5;

// The silence between a block's end and the leader read of its echo at most: the decoder
// takes the leader from where the block's signal ends (4 ms on PrintThrough30DecibelsDown); a
// leader read of its own starts after the gap, of a second or so.
constexpr double kMostSilenceAheadOfEcho = 0.05;

// How far `quiet` lies below `loud`, in dB; 0 when either level was not measured.
double DecibelsBelow(const MergedBlock& quiet, const MergedBlock& loud) {
    if (quiet.Level <= 0 || loud.Level <= 0) return 0;
    return 20 * std::log10(loud.Level / quiet.Level);
}

// True when `echo` reads as a copy of `block`: no longer than it, by more than the frame that
// noise may add at its end, and the same byte wherever both read a frame cleanly.
bool Copies(const MergedBlock& echo, const MergedBlock& block) {
    if (echo.Bytes.empty() || echo.Bytes.size() > block.Bytes.size() + 1) return false;
    const size_t shorter = std::min(echo.Bytes.size(), block.Bytes.size());
    size_t agree = 0;
    for (size_t i = 0; i < shorter; ++i) {
        if (!echo.Clean(i) || !block.Clean(i)) continue;
        if (echo.Bytes[i] != block.Bytes[i]) return false;
        ++agree;
    }
    return agree > 0;
}

// Whether `echo`'s leader as read runs on from the end of `block`, which it follows.
bool LeaderRunsOnFrom(const MergedBlock& echo, const MergedBlock& block) {
    const double silence = echo.Start - echo.LeaderSeconds - block.End;
    return echo.Take == block.Take && silence >= 0 && silence <= kMostSilenceAheadOfEcho;
}

// How far `echo` lies below `block`, next to it (`after` it or ahead of it), when it is an
// echo of it; else 0.
double EchoBelow(const MergedBlock& echo, const MergedBlock& block, bool after) {
    if (!Copies(echo, block)) return 0;
    const double below = DecibelsBelow(echo, block);
    const bool runsOn = after && LeaderRunsOnFrom(echo, block);
    return below >= (runsOn ? kRunningOnEchoDecibels : kEchoDecibels) ? below : 0;
}

}  // namespace

PrintThrough PassOverEchoes(std::vector<MergedBlock>& blocks) {
    PrintThrough found;
    double decibels = 0;
    std::vector<bool> echo(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        const MergedBlock& block = blocks[i];
        // An echo follows its block or comes ahead of it; the block itself is the louder.
        double below = i > 0 ? EchoBelow(block, blocks[i - 1], true) : 0;
        if (below == 0 && i + 1 < blocks.size()) below = EchoBelow(block, blocks[i + 1], false);
        if (below > 0) {
            echo[i] = true;
            ++found.Echoes;
            decibels += below;
        }
    }
    if (found.Echoes == 0) return found;
    found.Decibels = decibels / double(found.Echoes);
    std::vector<MergedBlock> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!echo[i]) kept.push_back(std::move(blocks[i]));
    }
    blocks = std::move(kept);
    return found;
}
