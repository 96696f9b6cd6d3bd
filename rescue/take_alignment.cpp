#include "rescue/take_alignment.h"

#include <algorithm>
#include <cmath>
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

// Frames that a reading may have gained or lost at the start of a block against another: a
// start bit lost in the noise after the leader, or a frame framed well ahead of the first.
constexpr int kMostShift = 2;

// How well two readings agree where both read a frame cleanly, `b`'s frame i read as `a`'s
// frame i + Shift.
struct Agreement {
    bool Lengths = false;  // alike (but for a cut one, or a frame or two at either end)
    size_t Shorter = 0;
    size_t Agree = 0, Disagree = 0;
    int Shift = 0;
};

Agreement AgreementAt(const Copy& a, const Copy& b, int shift) {
    Agreement agreement;
    agreement.Shift = shift;
    agreement.Shorter = std::min(a.Size(), b.Size());
    const auto aEnd = int64_t(a.Size()), bEnd = int64_t(b.Size()) + shift;
    const bool cut = (aEnd < bEnd ? a : b).Cut();
    agreement.Lengths = agreement.Shorter > 0 && (cut || std::abs(aEnd - bEnd) <= kMostShift);
    if (!agreement.Lengths) return agreement;
    for (int64_t i = std::max<int64_t>(0, shift); i < std::min(aEnd, bEnd); ++i) {
        const auto j = size_t(i - shift);
        if (!a.Clean(size_t(i)) || !b.Clean(j)) continue;
        if (a.Block->Bytes[size_t(i)] == b.Block->Bytes[j]) {
            ++agreement.Agree;
        } else if (++agreement.Disagree > agreement.Shorter / 2) {
            break;  // another block: no shift of it fits
        }
    }
    return agreement;
}

// At the shift where the most clean frames agree, no shift when none is better.
Agreement AgreementOf(const Copy& a, const Copy& b) {
    Agreement best = AgreementAt(a, b, 0);
    if (best.Lengths && best.Disagree == 0) return best;
    for (int shift = -kMostShift; shift <= kMostShift; ++shift) {
        if (shift == 0) continue;
        const Agreement agreement = AgreementAt(a, b, shift);
        auto score = [](const Agreement& x) {
            return x.Lengths ? int64_t(x.Agree) - int64_t(x.Disagree) : INT64_MIN;
        };
        if (score(agreement) > score(best)) best = agreement;
    }
    return best;
}

// Two readings that tell by their bytes alone that they are of one block, wherever they
// stand: their lengths agree, at least half of the frames agree cleanly, and a long block
// differs in at most one frame of 64 that read wrongly but cleanly.
bool SameByBytes(const Agreement& agreement) {
    return agreement.Lengths && 2 * agreement.Agree >= agreement.Shorter &&
           agreement.Disagree <= agreement.Shorter / 64;
}

// Two readings at one place on the tape that may be of one block: their lengths agree and
// their clean frames agree more often than not; where they disagree, the frame is damage.
bool SamePlaceFits(const Agreement& agreement) {
    return agreement.Lengths && agreement.Disagree <= agreement.Agree;
}

// The readings of one block of the tape, the first the one whose times it keeps; its start
// and rate in the times of the first take.
struct LinedBlock {
    std::vector<size_t> Copies;  // into the list of all copies
    std::vector<int> Shifts;     // of each, against the first's frames
    double Start = 0;
    double Baud = 0;
};

// Seconds within which two readings' starts, in the times of one take, are of one block: two
// blocks start at least a gap and a leader apart (about 3 s as format/cassette.h lays them
// out, 2 s and more on the tapes of other machines); a reading's start is its first start
// bit, found to a few cells.
constexpr double kSameStartSeconds = 0.5;

// A take's times in the first take's: near each anchor, a block that both read alike by its
// bytes, its start there and the other take's speed against the first.
class TimeMap {
public:
    struct Anchor {
        double Take = 0, First = 0;
    };
    TimeMap(std::vector<Anchor> anchors, double ratio) : Anchors(std::move(anchors)), Ratio(ratio) {}

    bool Known() const { return !Anchors.empty(); }
    double BaudInFirst(double baud) const { return baud * Ratio; }
    double ToFirst(double time) const {
        const Anchor* nearest = &Anchors.front();
        for (const Anchor& anchor : Anchors) {
            if (std::abs(anchor.Take - time) < std::abs(nearest->Take - time)) nearest = &anchor;
        }
        return nearest->First + (time - nearest->Take) / Ratio;
    }

private:
    std::vector<Anchor> Anchors;
    double Ratio = 1;  // seconds of the take a second of the first
};

// The median of values, none when empty.
double MedianOf(std::vector<double> values) {
    if (values.empty()) return 1;
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// The map of the copies [first, last) of one take onto the blocks lined up so far: the pairs
// that agree by their bytes vote for an offset between the takes, the speed measured from
// their rates; those at the offset that most agreeing frames vote for are the anchors.
TimeMap MapOfTake(const std::vector<Copy>& copies, size_t first, size_t last,
                  const std::vector<LinedBlock>& lined) {
    struct Pair {
        size_t Lined, Copy, Agree;
    };
    std::vector<Pair> pairs;
    std::vector<double> ratios;
    for (size_t l = 0; l < lined.size(); ++l) {
        for (size_t c = first; c < last; ++c) {
            size_t agree = 0;
            for (size_t i : lined[l].Copies) {
                const Agreement agreement = AgreementOf(copies[i], copies[c]);
                if (SameByBytes(agreement)) agree = std::max(agree, agreement.Agree);
            }
            if (agree == 0) continue;
            pairs.push_back({l, c, agree});
            if (copies[c].Block->Baud > 0) ratios.push_back(lined[l].Baud / copies[c].Block->Baud);
        }
    }
    const double ratio = MedianOf(ratios);
    auto offset = [&](const Pair& p) {
        return copies[p.Copy].Block->Start - ratio * lined[p.Lined].Start;
    };
    auto near = [&](const Pair& a, const Pair& b) {
        return std::abs(offset(a) - offset(b)) < kSameStartSeconds;
    };
    const Pair* best = nullptr;
    size_t bestVotes = 0;
    for (const Pair& pair : pairs) {
        size_t votes = 0;
        for (const Pair& other : pairs) votes += near(pair, other) ? other.Agree : 0;
        if (votes > bestVotes) {
            best = &pair;
            bestVotes = votes;
        }
    }
    std::vector<TimeMap::Anchor> anchors;
    for (const Pair& pair : pairs) {
        if (best && near(*best, pair)) {
            anchors.push_back({copies[pair.Copy].Block->Start, lined[pair.Lined].Start});
        }
    }
    return TimeMap(std::move(anchors), ratio);
}

// The block lined up so far that the copy's reading stands at, and the copy's shift against
// its first reading; none when no block of the other takes starts there or the bytes say
// that another block stands there.
struct Place {
    size_t Block = 0;
    int Shift = 0;
};
std::optional<Place> BlockAt(const std::vector<Copy>& copies, size_t c, double start,
                             const std::vector<LinedBlock>& lined) {
    std::optional<Place> found;
    for (size_t l = 0; l < lined.size(); ++l) {
        const double distance = std::abs(lined[l].Start - start);
        if (distance >= kSameStartSeconds) continue;
        if (found && distance >= std::abs(lined[found->Block].Start - start)) continue;
        const LinedBlock& block = lined[l];
        if (std::any_of(block.Copies.begin(), block.Copies.end(),
                        [&](size_t i) { return copies[i].Take == copies[c].Take; })) {
            continue;
        }
        const Agreement agreement = AgreementOf(copies[block.Copies.front()], copies[c]);
        if (SamePlaceFits(agreement)) found = Place{l, agreement.Shift};
    }
    return found;
}

// ---- One block of the tape, each frame from the reading that had it cleanly ----

// One take's reading of a block, its frame i the block's frame i + Shift of the first.
struct Reading {
    const Copy* Of = nullptr;
    int Shift = 0;

    // Its frame at the first reading's frame `frame`, none where it has none.
    std::optional<size_t> FrameAt(int64_t frame) const {
        const int64_t i = frame - Shift;
        if (i < 0 || i >= int64_t(Of->Size())) return std::nullopt;
        return size_t(i);
    }
};

MergedBlock Merge(const std::vector<Reading>& readings) {
    const Copy& base = *readings.front().Of;
    const RescuedBlock& block = *base.Block;
    MergedBlock merged;
    merged.Take = base.Take;
    merged.End = block.End;
    merged.Baud = block.Baud;
    merged.LeaderSeconds = block.LeaderSeconds;
    merged.Pause = base.Pause;
    merged.Level = block.Level;
    merged.SignalToNoise = block.SignalToNoise;
    merged.HalfWaves = block.HalfWaves;
    merged.CutWaveform = block.CutWaveform;
    for (const Reading& reading : readings) {
        const RescuedBlock& read = *reading.Of->Block;
        merged.Readings.push_back(
            {reading.Of->Take, std::max(0.0, read.Start - read.LeaderSeconds), read.End});
    }
    // Frames that another reading has ahead of the first one's, and after it when the first
    // was cut.
    int64_t first = 0;
    auto end = int64_t(base.Size());
    for (const Reading& reading : readings) {
        first = std::min<int64_t>(first, reading.Shift);
        if (base.Cut()) end = std::max(end, reading.Shift + int64_t(reading.Of->Size()));
    }
    const double frameSeconds = FrameSeconds(block.Baud);
    merged.Start = block.Start + double(first) * frameSeconds;
    merged.Bytes.reserve(size_t(end - first));
    for (int64_t frame = first; frame < end; ++frame) {
        const auto offset = int64_t(merged.Bytes.size());
        const Reading* clean = nullptr;
        size_t cleanAt = 0;
        bool agree = true;
        for (const Reading& reading : readings) {
            const std::optional<size_t> i = reading.FrameAt(frame);
            if (!i || !reading.Of->Clean(*i)) continue;
            const uint8_t byte = reading.Of->Block->Bytes[*i];
            if (!clean) {
                clean = &reading;
                cleanAt = *i;
            }
            agree = agree && byte == clean->Of->Block->Bytes[cleanAt];
        }
        if (clean) {
            const Copy& from = *clean->Of;
            merged.Bytes.push_back(from.Block->Bytes[cleanAt]);
            if (!agree) {
                // Takes that read it cleanly read it differently: none of them can vouch for it.
                merged.Damage.push_back({offset, from.TimeOf(cleanAt), from.Take,
                                         FrameDamageKind::UnclearBit, nullptr});
            } else if (&from != &base) {
                const FrameDamage* lost =
                    frame >= 0 && size_t(frame) < base.DamageAt.size() ? base.DamageAt[size_t(frame)]
                                                                       : nullptr;
                // Where the first take lost it, when it said so (also at the place of its
                // cut), else where it would have read it: the take that lacked it shows it.
                merged.Mended.push_back(
                    {offset, lost ? lost->Time : block.Start + double(frame) * frameSeconds,
                     from.Take, base.Take});
            }
            continue;
        }
        // No reading is clean: the best one is the first take's, where it has the frame.
        auto reading = std::find_if(readings.begin(), readings.end(),
                                    [&](const Reading& r) { return r.FrameAt(frame).has_value(); });
        if (reading == readings.end()) {
            // Between readings that stand apart no take has the frame: a zero, named lost.
            merged.Bytes.push_back(0);
            merged.Damage.push_back({offset, block.Start + double(frame) * frameSeconds, base.Take,
                                     FrameDamageKind::Dropout, nullptr});
            continue;
        }
        const size_t i = *reading->FrameAt(frame);
        const Copy& from = *reading->Of;
        merged.Bytes.push_back(from.Block->Bytes[i]);
        const FrameDamage& damage = *from.DamageAt[i];
        merged.Damage.push_back({offset, damage.Time, from.Take, damage.Kind, damage.Waveform});
    }
    // Damage past the bytes kept (the place of a cut) stays as the first take had it.
    for (const FrameDamage& damage : block.Damage) {
        if (int64_t(damage.Offset) >= end) {
            merged.Damage.push_back({int64_t(damage.Offset) - first, damage.Time, base.Take,
                                     damage.Kind, damage.Waveform});
        }
    }
    if (end > int64_t(base.Size())) merged.End = block.Start + double(end) * frameSeconds;
    merged.CutByRecordingsEnd = block.CutByRecordingsEnd && end == int64_t(base.Size());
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
        // Where the takes share no block that their bytes tell alike, nothing says where this
        // one stands: its blocks follow.
        const TimeMap map = MapOfTake(copies, first, last, lined);
        const double shift =
            lined.empty() ? 0 : lined.back().Start + 2 * kSameStartSeconds - copies[first].Block->Start;
        for (size_t c = first; c < last; ++c) {
            const RescuedBlock& block = *copies[c].Block;
            const double start = map.Known() ? map.ToFirst(block.Start) : block.Start + shift;
            if (std::optional<Place> at = BlockAt(copies, c, start, lined)) {
                lined[at->Block].Copies.push_back(c);
                lined[at->Block].Shifts.push_back(at->Shift);
                continue;
            }
            // A block that none of the others read goes in at its place on the tape.
            auto before = std::find_if(lined.begin(), lined.end(),
                                       [&](const LinedBlock& l) { return l.Start > start; });
            lined.insert(before, LinedBlock{{c}, {0}, start, map.BaudInFirst(block.Baud)});
        }
        first = last;
    }
    std::vector<MergedBlock> merged;
    merged.reserve(lined.size());
    for (const LinedBlock& block : lined) {
        std::vector<Reading> readings;
        for (size_t i = 0; i < block.Copies.size(); ++i) {
            readings.push_back({&copies[block.Copies[i]], block.Shifts[i]});
        }
        merged.push_back(Merge(readings));
    }
    return merged;
}
