// What a block lined up from the takes says of itself, for the files built of it: a header's
// kind, where a text's end mark stands, where its damage begins, and what its time says of
// the frames it lacks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/tape.h"
#include "rescue/take_alignment.h"

// A header block's kind, and its type bytes that disagree with it.
struct HeaderReading {
    TapeFileKind Kind = TapeFileKind::Custom;
    uint8_t Type = 0;
    std::vector<size_t> Disagreeing;  // clean ones that read another byte
};

// The kind of a header block: the known type byte that all of its ten type bytes read, or at
// least half of them cleanly. The others may read otherwise: then its kind is doubtful.
std::optional<HeaderReading> HeaderOf(const MergedBlock& block);

// Some of the bytes where a header's type bytes stand were not read cleanly: the block may be a
// header that HeaderOf could not tell.
bool TypeBytesDoubtful(const MergedBlock& block);

// Where a text block's end mark stands: the first 1Ah that was read cleanly, or that only
// end marks follow; a doubtful 1Ah amid the text is taken for text.
std::optional<size_t> EndMarkAt(const MergedBlock& block);

// The first damaged frame of a block at `from` or after, among its bytes.
std::optional<size_t> FirstDamageFrom(const MergedBlock& block, size_t from);

// Frames that a block may lack cleanly at its start: a reading may miss its first frame or
// two where the leader ends, and lose a few at its end as its signal fades; one that lacks
// more was cut by the signal's going, and what it holds stands in place.
constexpr size_t kMostFramesMissed = 8;

// Where the bytes of a block of `size` bytes, of `expected` on tape, may stand out of place
// from: its first damaged frame at `from` or after; else its start `from`, unless it was cut
// or holds more (noise read past its end).
size_t DoubtFrom(const MergedBlock& block, size_t from, size_t size, size_t expected);

// What a block's time says of the frames it lacks: none went inside when its bytes fill it
// (a shortfall lies at its end); one went inside when it holds a frame or a few beyond them.
// Many more tell of its rate measured wrong, not of frames lost unnoticed.
enum class BlockTime { FilledByItsBytes, HoldsMoreFrames, Unknown };
BlockTime TimeOf(const MergedBlock& block);

// Whether a block that lacks frames lacks them at its end only: its bytes fill its time, or the
// recording's end cut it (the frames it lacks lie past the end) and its time holds no frame
// beyond its bytes.
bool ShortAtItsEnd(const MergedBlock& block);
