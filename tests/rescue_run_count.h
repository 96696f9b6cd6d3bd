// What one run of the rescue handed over, beside what its recordings hold: the bytes of
// blocks and files wrong, missing or extra that no damage names, the damage on right bytes,
// the files read whole.
#pragma once

#include <algorithm>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "container/tape.h"
#include "rescue/rescued_tape.h"
#include "rescue/takes.h"
#include "rescue_corpus.h"

namespace rescue_corpus {

// What one run handed over, beside what the recording holds.
struct RunCount {
    size_t BlockUnreported = 0;  // bytes of blocks read wrong, missing or extra, unnamed
    size_t FileUnreported = 0;   // the same in the files, a file's kind and name among them
    size_t DamageOnRight = 0;    // damaged frames of files whose byte was right
    size_t FilesWhole = 0;       // files read exactly, with no damage
    size_t Files = 0;            // files on the tape
    size_t ExtraFiles = 0;       // files found beyond those on the tape (echoes, pieces)
    size_t Damaged = 0;          // damaged frames of the files, right bytes or wrong
    std::string Worst;           // the first unreported fault, as a text
};

// The blocks of a take as the recording holds them: its payloads, at their places, of those
// blocks that `holds` says it has.
inline Take TruthTake(const Recording& recording, const std::function<bool(size_t)>& holds) {
    Take take;
    take.Recording = "truth";
    for (size_t b = 0; b < recording.Blocks.size(); ++b) {
        if (!holds(b)) continue;
        RescuedBlock block;
        block.Bytes = recording.Blocks[b].Payload;
        block.Baud = recording.Blocks[b].Baud;
        // Its leader, so that a file's blocks stand as near each other as on the tape.
        block.LeaderSeconds = recording.Blocks[b].LeaderBits / block.Baud;
        block.Start = recording.Frames[b].front().Start;
        block.End = recording.Frames[b].back().End;
        take.Blocks.push_back(std::move(block));
    }
    return take;
}

inline double Overlap(const RescuedFile& a, const RescuedFile& b) {
    return std::min(a.End, b.End) - std::max(a.Start, b.Start);
}

inline std::string Percent(double part, double whole) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << (whole > 0 ? 100 * part / whole : 0) << " %";
    return text.str();
}

// Every offset of a file that its damage names, header and addresses included.
inline bool Named(const RescuedFile& file, int64_t offset) {
    return std::any_of(file.Damage.begin(), file.Damage.end(),
                       [&](const FrameDamageAt& d) { return d.Offset == offset; });
}

// The files read, each set beside the file of the tape that it overlaps most in the times of
// its take (`truths`: the tape's files in the times of each take).
inline void CountFiles(const std::vector<std::vector<RescuedFile>>& truths,
                       const std::vector<RescuedFile>& files, RunCount& count) {
    const std::vector<RescuedFile>& tape = truths.front();
    count.Files = tape.size();
    count.ExtraFiles = files.size() > tape.size() ? files.size() - tape.size() : 0;
    auto fault = [&](size_t n, const std::string& text) {
        count.FileUnreported += n;
        if (count.Worst.empty()) count.Worst = text;
    };
    for (const RescuedFile& file : files) {
        count.Damaged += file.Damage.size();
        const std::vector<RescuedFile>& truth = truths.at(file.Take);
        const RescuedFile* best = nullptr;
        for (const RescuedFile& t : truth) {
            if (Overlap(file, t) > 0 && (!best || Overlap(file, t) > Overlap(file, *best))) best = &t;
        }
        const std::string name = "file \"" + file.File.Name + "\"";
        // A data block without its header says that its kind and name are not known; its
        // bytes are a block's, counted with the blocks.
        if (file.NoHeader) continue;
        if (!best) {
            if (!file.Damaged()) fault(1, name + " is not on the tape, and is not called damaged");
            continue;
        }
        const TapeFile& want = best->File;
        const TapeFile& got = file.File;
        const bool headerNamed = std::any_of(file.Damage.begin(), file.Damage.end(),
                                             [](const FrameDamageAt& d) { return d.Offset < 0; });
        if ((got.Kind != want.Kind || got.Name != want.Name) && !headerNamed) {
            fault(1, name + ": kind or name wrong, and no header byte called damaged");
        }
        size_t wrong = 0;
        size_t right = 0;
        const size_t length = std::max(got.Data.size(), want.Data.size());
        // A text or program whose end is gone cannot know how much it lacks: an entry at the
        // cut names all of it. Machine code knows its length, and names each byte it lacks.
        const bool knownLength = got.Kind == TapeFileKind::Binary;
        const bool cutNamed = file.NoData || (!knownLength && Named(file, static_cast<int64_t>(got.Data.size())));
        for (size_t i = 0; i < length; ++i) {
            const bool same = i < got.Data.size() && i < want.Data.size() && got.Data[i] == want.Data[i];
            const bool named = Named(file, static_cast<int64_t>(i)) || (i >= got.Data.size() && cutNamed);
            if (!same && !named) ++wrong;
            if (same && named) ++right;
        }
        if (wrong > 0) {
            fault(wrong, name + ": " + std::to_string(wrong) + " bytes wrong, missing or extra unreported (" +
                             std::to_string(got.Data.size()) + " of " + std::to_string(want.Data.size()) +
                             " bytes)");
        }
        count.DamageOnRight += right;
        if (got.Kind == want.Kind && got.Name == want.Name && got.Data == want.Data && !file.Damaged()) {
            ++count.FilesWhole;
        }
    }
}

// The files of one take read alone, beside the blocks that its recording holds.
inline void CountFiles(const Recording& recording, const std::vector<RescuedBlock>& blocks,
                       const std::function<bool(size_t)>& holds, RunCount& count) {
    Take read;
    read.Recording = "read";
    read.Blocks = blocks;
    CountFiles({RescueFiles({TruthTake(recording, holds)})}, RescueFiles({read}), count);
}

// The truth block that a block read overlaps most in time, or none.
inline const SignalBlock* TruthOf(const Recording& recording, const RescuedBlock& block, size_t& index) {
    const SignalBlock* best = nullptr;
    double most = 0;
    for (size_t b = 0; b < recording.Blocks.size(); ++b) {
        const double overlap = std::min(block.End, recording.Frames[b].back().End) -
                               std::max(block.Start, recording.Frames[b].front().Start);
        if (overlap > most) {
            most = overlap;
            best = &recording.Blocks[b];
            index = b;
        }
    }
    return best;
}

// Bytes of the blocks read that differ from the block on tape at their time, are missing or
// are extra, and that no damage names. A block with no block of the tape under it (an echo)
// is the files' matter: it can only make a file of its own.
inline void CountBlocks(const Recording& recording, const std::vector<RescuedBlock>& blocks, RunCount& count) {
    for (const RescuedBlock& block : blocks) {
        size_t index = 0;
        const SignalBlock* truth = TruthOf(recording, block, index);
        if (!truth) continue;
        std::vector<bool> named(std::max(block.Bytes.size(), truth->Payload.size()) + 1);
        for (const FrameDamage& damage : block.Damage) {
            if (damage.Offset < named.size()) named[damage.Offset] = true;
        }
        size_t unreported = 0;
        for (size_t i = 0; i < std::max(block.Bytes.size(), truth->Payload.size()); ++i) {
            const bool same = i < block.Bytes.size() && i < truth->Payload.size() &&
                              block.Bytes[i] == truth->Payload[i];
            // A block cut short names its cut: the frame where its signal went.
            const bool cutNamed = i >= block.Bytes.size() && !block.Damage.empty() &&
                                  block.Damage.back().Kind == FrameDamageKind::Dropout;
            if (!same && !named[i] && !cutNamed) ++unreported;
        }
        if (unreported > 0 && count.Worst.empty()) {
            count.Worst = "block " + std::to_string(index) + ": " + std::to_string(unreported) +
                          " bytes wrong, missing or extra unreported (" + std::to_string(block.Bytes.size()) +
                          " of " + std::to_string(truth->Payload.size()) + " bytes)";
        }
        count.BlockUnreported += unreported;
    }
}

}  // namespace rescue_corpus
