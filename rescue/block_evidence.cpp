#include "rescue/block_evidence.h"

#include <algorithm>
#include <cmath>

#include "format/cassette.h"
#include "rescue/rescued_tape.h"

std::optional<HeaderReading> HeaderOf(const MergedBlock& block) {
    const size_t count = cassette::kTypeByteCount;
    if (block.Bytes.size() < count) return std::nullopt;
    const auto first = block.Bytes.begin();
    if (size_t(std::count(first, first + ptrdiff_t(count), block.Bytes[0])) == count) {
        const std::optional<TapeFileKind> kind = KindOfTypeByte(block.Bytes[0]);
        if (!kind) return std::nullopt;
        return HeaderReading{*kind, block.Bytes[0], {}};
    }
    std::optional<HeaderReading> best;
    size_t bestVotes = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t type = block.Bytes[i];
        std::optional<TapeFileKind> kind = KindOfTypeByte(type);
        if (!kind || (best && best->Type == type)) continue;
        size_t votes = 0;
        for (size_t j = 0; j < count; ++j) votes += block.Bytes[j] == type && block.Clean(j);
        if (votes > bestVotes) {
            best = HeaderReading{*kind, type, {}};
            bestVotes = votes;
        }
    }
    if (!best || bestVotes * 2 < count) return std::nullopt;
    for (size_t i = 0; i < count; ++i) {
        if (block.Bytes[i] != best->Type && block.Clean(i)) best->Disagreeing.push_back(i);
    }
    return best;
}

bool TypeBytesDoubtful(const MergedBlock& block) {
    const size_t count = std::min<size_t>(block.Bytes.size(), cassette::kTypeByteCount);
    for (size_t i = 0; i < count; ++i) {
        if (!block.Clean(i)) return true;
    }
    return false;
}

std::optional<size_t> EndMarkAt(const MergedBlock& block) {
    const std::vector<uint8_t>& bytes = block.Bytes;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != cassette::kEndOfText) continue;
        if (block.Clean(i) || std::all_of(bytes.begin() + ptrdiff_t(i), bytes.end(), [](uint8_t b) {
                return b == cassette::kEndOfText;
            })) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<size_t> FirstDamageFrom(const MergedBlock& block, size_t from) {
    std::optional<size_t> first;
    for (const FrameDamageAt& damage : block.Damage) {
        const auto at = size_t(damage.Offset);
        if (at >= from && at < block.Bytes.size() && (!first || at < *first)) first = at;
    }
    return first;
}

size_t DoubtFrom(const MergedBlock& block, size_t from, size_t size, size_t expected) {
    if (std::optional<size_t> first = FirstDamageFrom(block, from)) return *first;
    return size < expected && size + kMostFramesMissed >= expected ? from : size;
}

// A block's time holds its bytes when the frames its rate fits between its start and end lie
// within this of them. On the corpus's conditions without wow a whole block's time lies within
// 0.35 frames of its bytes nearly always (up to 0.7 at 8 kHz in noise, when the time holds
// more); a frame lost inside adds one. Wow and flutter move it by several: then it tells
// nothing.
constexpr double kFramesOffTime = 0.35;

BlockTime TimeOf(const MergedBlock& block) {
    if (block.Baud <= 0 || block.End <= block.Start) return BlockTime::Unknown;
    const double frames = (block.End - block.Start) * block.Baud / cassette::kFrameBits;
    const double beyond = frames - double(block.Bytes.size());
    if (std::abs(beyond) <= kFramesOffTime) return BlockTime::FilledByItsBytes;
    return beyond >= 1 - kFramesOffTime && beyond <= kMostFramesMissed + kFramesOffTime
               ? BlockTime::HoldsMoreFrames
               : BlockTime::Unknown;
}

bool ShortAtItsEnd(const MergedBlock& block) {
    const BlockTime time = TimeOf(block);
    return time == BlockTime::FilledByItsBytes ||
           (block.CutByRecordingsEnd && time != BlockTime::HoldsMoreFrames);
}
