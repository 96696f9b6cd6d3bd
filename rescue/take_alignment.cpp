#include "rescue/take_alignment.h"

#include <algorithm>
#include <optional>

#include "format/cassette.h"

namespace {

// Seconds that a frame takes at `baud`.
double FrameSeconds(double baud) { return baud > 0 ? cassette::kFrameBits / baud : 0; }

// ---- One take's block, with its frames looked up by offset ----

struct Copy {
    size_t Take = 0;
    const RescuedBlock* Block = nullptr;
    double Pause = 0;  // the silence after it in its take, up to the next leader
    std::vector<const FrameDamage*> DamageAt;  // by offset, one more than the bytes

    Copy(size_t take, const RescuedBlock& block, double pause)
        : Take(take), Block(&block), Pause(pause), DamageAt(block.Bytes.size() + 1, nullptr) {
        for (const FrameDamage& damage : block.Damage) {
            if (damage.Offset < DamageAt.size() && !DamageAt[damage.Offset]) {
                DamageAt[damage.Offset] = &damage;
            }
        }
    }
    size_t Size() const { return Block->Bytes.size(); }
    bool Clean(size_t offset) const { return offset < Size() && !DamageAt[offset]; }
    // The signal went away inside it: the bytes that the tape held after the cut are not here.
    bool Cut() const {
        return std::any_of(Block->Damage.begin(), Block->Damage.end(), [](const FrameDamage& d) {
            return d.Kind == FrameDamageKind::Dropout;
        });
    }
    double TimeOf(size_t offset) const {
        return Block->Start + double(offset) * FrameSeconds(Block->Baud);
    }
};

// True when two readings are of the same block of the tape: their lengths agree (but for a
// cut one, or a frame or two at the end), and where both read a frame cleanly, they read the
// same byte; a long block may differ in one frame of 64 that read wrongly but cleanly.
bool SameBlock(const Copy& a, const Copy& b) {
    const size_t shorter = std::min(a.Size(), b.Size());
    const size_t longer = std::max(a.Size(), b.Size());
    const bool cut = (a.Size() < b.Size() ? a : b).Cut();
    if (shorter == 0 || (!cut && longer - shorter > 2)) return false;
    const size_t allowed = shorter / 64;
    size_t agree = 0, disagree = 0;
    for (size_t i = 0; i < shorter; ++i) {
        if (!a.Clean(i) || !b.Clean(i)) continue;
        if (a.Block->Bytes[i] == b.Block->Bytes[i]) {
            ++agree;
        } else if (++disagree > allowed) {
            return false;
        }
    }
    return agree > 0;
}

// The readings of one block of the tape, the first the one whose times it keeps.
struct LinedBlock {
    std::vector<size_t> Copies;  // into the list of all copies
};

// ---- One block of the tape, each frame from the reading that had it cleanly ----

MergedBlock Merge(const std::vector<const Copy*>& copies) {
    const Copy& base = *copies.front();
    const RescuedBlock& block = *base.Block;
    MergedBlock merged;
    merged.Take = base.Take;
    merged.Start = block.Start;
    merged.End = block.End;
    merged.Baud = block.Baud;
    merged.LeaderSeconds = block.LeaderSeconds;
    merged.Pause = base.Pause;
    merged.Level = block.Level;
    merged.SignalToNoise = block.SignalToNoise;
    merged.HalfWaves = block.HalfWaves;
    merged.CutWaveform = block.CutWaveform;
    size_t length = base.Size();
    if (base.Cut()) {
        for (const Copy* copy : copies) length = std::max(length, copy->Size());
    }
    merged.Bytes.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (base.Clean(i)) {
            merged.Bytes.push_back(block.Bytes[i]);
            continue;
        }
        auto clean = std::find_if(copies.begin(), copies.end(),
                                  [&](const Copy* copy) { return copy->Clean(i); });
        if (clean != copies.end()) {
            merged.Bytes.push_back((*clean)->Block->Bytes[i]);
            // Where the first take lost it, when it said so (also at the place of its cut).
            const double time = i < base.DamageAt.size() && base.DamageAt[i]
                                    ? base.DamageAt[i]->Time
                                    : (*clean)->TimeOf(i);
            merged.Mended.push_back({int64_t(i), time, (*clean)->Take});
            continue;
        }
        // No reading is clean: the best one is the first take's, where it has the frame.
        auto reading = std::find_if(copies.begin(), copies.end(),
                                    [&](const Copy* copy) { return i < copy->Size(); });
        const Copy& from = **reading;
        merged.Bytes.push_back(from.Block->Bytes[i]);
        const FrameDamage& damage = *from.DamageAt[i];
        merged.Damage.push_back({int64_t(i), damage.Time, from.Take, damage.Kind, damage.Waveform});
    }
    // Damage past the bytes kept (the place of a cut) stays as the first take had it.
    for (const FrameDamage& damage : block.Damage) {
        if (damage.Offset >= length) {
            merged.Damage.push_back(
                {int64_t(damage.Offset), damage.Time, base.Take, damage.Kind, damage.Waveform});
        }
    }
    if (length > base.Size()) {
        merged.End = block.Start + double(length) * FrameSeconds(block.Baud);
    }
    return merged;
}

}  // namespace

// Every take's blocks in the tape's order, each block of the tape once with all its readings.
std::vector<MergedBlock> LineUpTakes(const std::vector<Take>& takes) {
    std::vector<Copy> copies;
    for (size_t t = 0; t < takes.size(); ++t) {
        // A leader with nothing behind it is no block.
        std::vector<const RescuedBlock*> blocks;
        for (const RescuedBlock& block : takes[t].Blocks) {
            if (!block.Bytes.empty()) blocks.push_back(&block);
        }
        for (size_t b = 0; b < blocks.size(); ++b) {
            double pause = cassette::kGapMilliseconds / 1000.0;
            if (b + 1 < blocks.size()) {
                const RescuedBlock& next = *blocks[b + 1];
                pause = std::max(0.0, next.Start - next.LeaderSeconds - blocks[b]->End);
            }
            copies.emplace_back(t, *blocks[b], pause);
        }
    }
    std::vector<LinedBlock> lined;
    for (size_t first = 0; first < copies.size();) {
        const size_t take = copies[first].Take;
        size_t last = first;
        while (last < copies.size() && copies[last].Take == take) ++last;
        // Each block of the take joins the first block after the one the last joined that it
        // agrees with...
        std::vector<std::optional<size_t>> joined(last - first);
        size_t cursor = 0;
        for (size_t c = first; c < last; ++c) {
            auto joins = [&](const LinedBlock& block) {
                bool sameTake = std::any_of(block.Copies.begin(), block.Copies.end(),
                                            [&](size_t i) { return copies[i].Take == take; });
                return !sameTake && SameBlock(copies[block.Copies.front()], copies[c]);
            };
            auto found = std::find_if(lined.begin() + ptrdiff_t(cursor), lined.end(), joins);
            if (found == lined.end()) continue;
            found->Copies.push_back(c);
            cursor = size_t(found - lined.begin()) + 1;
            joined[c - first] = cursor - 1;
        }
        // ... and one that joins none comes in just ahead of the next that joined one.
        size_t inserted = 0;
        for (size_t c = first; c < last; ++c) {
            if (joined[c - first]) continue;
            size_t before = lined.size() - inserted;
            for (size_t n = c + 1; n < last; ++n) {
                if (joined[n - first]) {
                    before = *joined[n - first];
                    break;
                }
            }
            lined.insert(lined.begin() + ptrdiff_t(before + inserted), LinedBlock{{c}});
            ++inserted;
        }
        first = last;
    }
    std::vector<MergedBlock> merged;
    merged.reserve(lined.size());
    for (const LinedBlock& block : lined) {
        std::vector<const Copy*> readings;
        for (size_t i : block.Copies) readings.push_back(&copies[i]);
        merged.push_back(Merge(readings));
    }
    return merged;
}
