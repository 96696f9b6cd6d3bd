#include "rescue/rescued_tape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "container/tsx_container.h"
#include "core/number_text.h"
#include "format/cassette.h"
#include "rescue/block_layout.h"
#include "rescue/print_through.h"
#include "rescue/take_alignment.h"

namespace {

constexpr int64_t kHeaderSize = cassette::kTypeByteCount + cassette::kTapeNameLength;
constexpr size_t kTextBlock = cassette::kTextBlockSize;

// Silence from a header's end to its data block's leader at most: twice the encoders' gap
// (kGapSamples, 1.5 s; an MSX leaves less). A data block lost between them would add its
// leader, its bytes and one more gap.
constexpr double kMostSilenceBeforeData = 2.0 * cassette::kGapSamples / cassette::kSampleRate;

// ---- The blocks put together into files ----

// A header block's kind, and its type bytes that disagree with it.
struct HeaderReading {
    TapeFileKind Kind = TapeFileKind::Custom;
    uint8_t Type = 0;
    std::vector<size_t> Disagreeing;  // clean ones that read another byte
};

// The kind of a header block: the known type byte that all of its ten type bytes read, or at
// least half of them cleanly. The others may read otherwise: then its kind is doubtful.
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

// Some of the bytes where a header's type bytes stand were not read cleanly: the block may be a
// header that HeaderOf could not tell.
bool TypeBytesDoubtful(const MergedBlock& block) {
    const size_t count = std::min<size_t>(block.Bytes.size(), cassette::kTypeByteCount);
    for (size_t i = 0; i < count; ++i) {
        if (!block.Clean(i)) return true;
    }
    return false;
}

// Where a text block's end mark stands: the first 1Ah that was read cleanly, or that only
// end marks follow; a doubtful 1Ah amid the text is taken for text.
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

// The first damaged frame of a block at `from` or after, among its bytes.
std::optional<size_t> FirstDamageFrom(const MergedBlock& block, size_t from) {
    std::optional<size_t> first;
    for (const FrameDamageAt& damage : block.Damage) {
        const auto at = size_t(damage.Offset);
        if (at >= from && at < block.Bytes.size() && (!first || at < *first)) first = at;
    }
    return first;
}

// Frames that a block may lack cleanly at its start: a reading may miss its first frame or
// two where the leader ends, and lose a few at its end as its signal fades; one that lacks
// more was cut by the signal's going, and what it holds stands in place.
constexpr size_t kMostFramesMissed = 8;

// Where the bytes of a block of `size` bytes, of `expected` on tape, may stand out of place
// from: its first damaged frame at `from` or after; else its start `from`, unless it was cut
// or holds more (noise read past its end).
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

// What a block's time says of the frames it lacks: none went inside when its bytes fill it
// (a shortfall lies at its end); one went inside when it holds a frame or a few beyond them.
// Many more tell of its rate measured wrong, not of frames lost unnoticed.
enum class BlockTime { FilledByItsBytes, HoldsMoreFrames, Unknown };

BlockTime TimeOf(const MergedBlock& block) {
    if (block.Baud <= 0 || block.End <= block.Start) return BlockTime::Unknown;
    const double frames = (block.End - block.Start) * block.Baud / cassette::kFrameBits;
    const double beyond = frames - double(block.Bytes.size());
    if (std::abs(beyond) <= kFramesOffTime) return BlockTime::FilledByItsBytes;
    return beyond >= 1 - kFramesOffTime && beyond <= kMostFramesMissed + kFramesOffTime
               ? BlockTime::HoldsMoreFrames
               : BlockTime::Unknown;
}

std::string BytesAre(uint64_t count) {
    return BytesText(count) + " " + std::string(IsOrAre(count));
}

std::string SecondsText(double seconds) { return FixedText(seconds, 2) + " s"; }

class FileBuilder {
public:
    explicit FileBuilder(std::vector<MergedBlock> blocks) : Blocks(std::move(blocks)) {}

    std::vector<RescuedFile> Run() {
        std::vector<RescuedFile> files;
        while (At < Blocks.size()) {
            RescuedFile& file = files.emplace_back();
            Parts.clear();
            std::optional<HeaderReading> header = HeaderOf(Blocks[At]);
            if (!header) {
                file.File.Kind = TapeFileKind::Custom;
                const MergedBlock& block = Take(file);
                file.File.Data = block.Bytes;
                // A header whose type bytes read doubtfully is no header by them: the kind and
                // name of this block and of the blocks after it are not known.
                if (TypeBytesDoubtful(block)) Orphan = true;
                file.NoHeader = Orphan;
            } else {
                Orphan = false;
                file.File.Kind = header->Kind;
                const MergedBlock& headerBlock = Take(file, true);
                ReadHeader(file, headerBlock, *header);
                if (!DataFollows()) {
                    file.NoData = true;
                } else if (std::optional<std::string> why = NotItsData(file, headerBlock)) {
                    file.NoData = true;
                    file.Notes.push_back(*why);
                    Orphan = true;
                } else {
                    switch (header->Kind) {
                        case TapeFileKind::Basic: ReadBasic(file); break;
                        case TapeFileKind::Text: ReadText(file); break;
                        case TapeFileKind::Binary: ReadBinary(file, Take(file)); break;
                        case TapeFileKind::Custom: break;
                    }
                }
            }
            Finish(file);
        }
        return files;
    }

private:
    struct Part {
        const MergedBlock* Block;
        int64_t Origin;  // the offset in the file of its first byte
        bool Header;
    };

    bool DataFollows() const { return At < Blocks.size() && !HeaderOf(Blocks[At]); }

    // Why the block after a header is not its data block, when it is not: it lies too far
    // from the header, or it is laid out as another kind's data.
    std::optional<std::string> NotItsData(const RescuedFile& file, const MergedBlock& header) {
        const MergedBlock& next = Blocks[At];
        const std::string block =
            "the block after it, at " + SecondsText(next.Start) + ", stands as a file of its own: ";
        // Times of two takes are of two recordings: only one take's tell a distance.
        const double silence = next.Start - next.LeaderSeconds - header.End;
        if (next.Take == header.Take && silence > kMostSilenceBeforeData) {
            return block + "it begins " + SecondsText(silence) + " after the header";
        }
        if (!MayBeDataOf(file.File.Kind, next.Bytes)) {
            return block + "it is not laid out as " + std::string(KindText(file.File.Kind)) +
                   " data";
        }
        return std::nullopt;
    }

    // Whether a text's next block follows a silence longer than the one ahead of its first
    // data block by half of what a lost block would add (a gap, a leader and its bytes as
    // long as the last block's): then one was lost there.
    std::optional<std::string> BlockLostBefore() const {
        if (Parts.size() < 2) return std::nullopt;
        const MergedBlock& next = Blocks[At];
        const MergedBlock& header = *Parts[0].Block;
        const MergedBlock& first = *Parts[1].Block;
        const MergedBlock& last = *Parts.back().Block;
        if (next.Take != header.Take || first.Take != header.Take || last.Take != header.Take) {
            return std::nullopt;
        }
        const double firstSilence = std::max(first.Start - first.LeaderSeconds - header.End, 0.0);
        const double silence = next.Start - next.LeaderSeconds - last.End;
        const double lostBlock = firstSilence + last.LeaderSeconds + (last.End - last.Start);
        if (silence <= firstSilence + lostBlock / 2) return std::nullopt;
        return "a text block may be lost before the block at " + SecondsText(next.Start) +
               ", which stands as a file of its own: " + SecondsText(silence) +
               " of silence lie ahead of it";
    }

    const MergedBlock& Take(RescuedFile& file, bool header = false) {
        const MergedBlock& block = Blocks[At++];
        // The data blocks follow each other from the first byte of the addresses or data.
        const int64_t addresses =
            file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
        if (Parts.empty() || Parts.back().Header) NextOrigin = -addresses;
        if (header) {
            Parts.push_back({&block, -kHeaderSize - addresses, true});
        } else {
            Parts.push_back({&block, NextOrigin, false});
            NextOrigin += int64_t(block.Bytes.size());
        }
        BlockPlace& place = file.File.Blocks.emplace_back();
        place.Size = block.Bytes.size();
        place.Header = header;
        place.Timing = MeasuredTsxTiming(block.Baud, block.LeaderSeconds, block.Pause);
        return block;
    }

    void ReadHeader(RescuedFile& file, const MergedBlock& block, const HeaderReading& header) {
        const std::vector<uint8_t>& bytes = block.Bytes;
        std::string& name = file.File.Name;
        for (size_t i = cassette::kTypeByteCount; i < std::min<size_t>(bytes.size(), kHeaderSize);
             ++i) {
            name += static_cast<char>(bytes[i]);
        }
        if (!header.Disagreeing.empty()) {
            for (size_t i : header.Disagreeing) {
                AddDamage(file, Parts.back(), Parts.back().Origin + int64_t(i),
                          FrameDamageKind::OutOfLayout);
            }
            const size_t count = header.Disagreeing.size();
            file.Notes.push_back("its kind is doubtful: " + std::to_string(count) +
                                 " of its ten type bytes " + (count == 1 ? "reads" : "read") +
                                 " otherwise than " + ByteToHex(header.Type) + "h");
        }
        if (name.size() < size_t(cassette::kTapeNameLength)) {
            file.Notes.push_back("its header block holds " + BytesText(bytes.size()) + " of " +
                                 std::to_string(kHeaderSize) +
                                 "; the rest of its tape name is taken as blanks");
            name.resize(cassette::kTapeNameLength, ' ');
            for (auto i = int64_t(bytes.size()); i < kHeaderSize; ++i) {
                AddCut(file, block, Parts.back().Origin + i);
            }
        }
        if (bytes.size() > size_t(kHeaderSize) &&
            std::any_of(bytes.begin() + kHeaderSize, bytes.end(), [](uint8_t b) { return b; })) {
            file.Notes.push_back(BytesAre(bytes.size() - kHeaderSize) +
                                 " after its header left out");
        }
    }

    // A BASIC image's links lead from line to line up to its end link: where one leads
    // nowhere, a frame was lost or gained ahead of it; where they lead past the block, its
    // end is gone. They cannot see a frame lost in its last line or after its end link, nor
    // in the line it is cut inside: there its time tells, when it holds more frames.
    void ReadBasic(RescuedFile& file) {
        const MergedBlock& block = Take(file);
        file.File.Data = block.Bytes;
        const BasicLinks links = FollowBasicLinks(block.Bytes);
        const int64_t size = int64_t(block.Bytes.size());
        const bool frameLost = TimeOf(block) == BlockTime::HoldsMoreFrames;
        if (links.Lines < 2 && !links.EndLink) return;  // no program to follow
        if (links.EndLink || links.Cut) {
            if (links.Cut) {
                file.Notes.push_back("its lines run on past the end of its block, at byte " +
                                     std::to_string(links.Broken) + "; its end is lost");
                AddCut(file, block, size);
            }
            if (!frameLost) return;
            const size_t line = links.Cut ? links.Broken : links.Previous;
            const size_t from = FirstDamageFrom(block, line).value_or(line);
            AddDamageRun(file, int64_t(from), size + 1);
            file.Notes.push_back("its block's time holds more frames than its " +
                                 BytesText(block.Bytes.size()) + ": a frame was lost; " +
                                 RunText(int64_t(from), size) + " out of place");
            return;
        }
        const size_t from = FirstDamageFrom(block, links.Previous).value_or(links.Broken);
        AddDamageRun(file, int64_t(from), size);
        file.Notes.push_back("the link of its line at byte " + std::to_string(links.Broken) +
                             " leads to no line: a frame was lost or gained; " +
                             RunText(int64_t(from), size) + " out of place");
    }

    void ReadText(RescuedFile& file) {
        std::vector<uint8_t>& data = file.File.Data;
        while (DataFollows()) {
            if (std::optional<std::string> why = BlockLostBefore()) {
                file.Notes.push_back(*why);
                Orphan = true;
                break;
            }
            const MergedBlock& block = Take(file);
            const int64_t origin = Parts.back().Origin;
            const size_t size = block.Bytes.size();
            std::optional<size_t> mark = EndMarkAt(block);
            if (mark) {
                data.insert(data.end(), block.Bytes.begin(),
                            block.Bytes.begin() + ptrdiff_t(*mark));
                auto rest = std::span(block.Bytes).subspan(*mark);
                auto kept = size_t(std::count(rest.begin(), rest.end(), cassette::kEndOfText));
                if (kept < rest.size()) {
                    file.Notes.push_back(BytesAre(rest.size() - 1) +
                                         " after its end mark 1Ah left out");
                }
                // The last block is 256 bytes and one more end mark, as the encoders write
                // it, or the 256 alone: one a few frames shorter lost them, and the text lost
                // them where its damage begins (or from its start), unless that is after the
                // mark; one cut shorter lost end marks only, and so did one whose bytes fill
                // its time. A 256 read cleanly lacks nothing, unless its time holds more.
                const BlockTime time = TimeOf(block);
                const size_t first = DoubtFrom(block, 0, size, kTextBlock + 1);
                const bool whole = time == BlockTime::FilledByItsBytes ||
                                   (size == kTextBlock && !FirstDamageFrom(block, 0) &&
                                    time != BlockTime::HoldsMoreFrames);
                if (!whole && size <= kTextBlock && size + kMostFramesMissed > kTextBlock &&
                    first < *mark) {
                    const size_t missing = kTextBlock + 1 - size;
                    data.insert(data.end(), missing, 0);
                    AddDamageRun(file, origin + int64_t(first), origin + int64_t(*mark + missing));
                    LayoutNote(file, size, first, *mark + missing, missing);
                }
                return;
            }
            // A text block is 256 bytes long; the last one, without the end mark, was cut.
            if (size == kTextBlock || !DataFollows()) {
                data.insert(data.end(), block.Bytes.begin(), block.Bytes.end());
                continue;
            }
            // One of another length amid the text lost or gained frames: its bytes from its
            // first damaged frame on may be out of place, and the text goes on from 256. One
            // shorter whose bytes fill its time lacks its last frames only.
            const size_t held = std::min(size, kTextBlock);
            const bool shortAtItsEnd =
                size < kTextBlock && TimeOf(block) == BlockTime::FilledByItsBytes;
            const size_t from =
                shortAtItsEnd ? held : std::min(DoubtFrom(block, 0, size, kTextBlock), held);
            data.insert(data.end(), block.Bytes.begin(), block.Bytes.begin() + ptrdiff_t(held));
            data.resize(size_t(origin) + kTextBlock, 0);
            AddDamageRun(file, origin + int64_t(from), origin + int64_t(kTextBlock));
            LayoutNote(file, size, from, kTextBlock, kTextBlock - held);
            NextOrigin = origin + int64_t(kTextBlock);
        }
        // Its end is gone: damage at the cut.
        file.Notes.push_back("its text has no end mark 1Ah; it ends with its last block");
        AddCut(file, *Parts.back().Block, int64_t(data.size()));
    }

    void ReadBinary(RescuedFile& file, const MergedBlock& block) {
        TapeFile& tapeFile = file.File;
        const std::vector<uint8_t>& bytes = block.Bytes;
        const size_t addresses = kBinaryAddressBytes;
        auto byteAt = [&](size_t i) -> uint16_t { return i < bytes.size() ? bytes[i] : 0; };
        auto word = [&](size_t i) { return static_cast<uint16_t>(byteAt(i) | byteAt(i + 1) << 8); };
        if (bytes.size() < addresses) {
            file.Notes.push_back("its data block holds " + BytesText(bytes.size()) +
                                 ", too short for its three addresses; the missing ones are 0");
            for (size_t i = bytes.size(); i < addresses; ++i) {
                AddCut(file, block, int64_t(i) - int64_t(addresses));
            }
        }
        tapeFile.Start = word(0);
        tapeFile.End = word(2);
        tapeFile.Exec = word(4);
        const size_t held = bytes.size() > addresses ? bytes.size() - addresses : 0;
        if (tapeFile.End < tapeFile.Start) {
            const size_t room = size_t(0x10000) - tapeFile.Start;
            const size_t kept = std::min(held, room);
            file.Notes.push_back("its end address " + AddressText(tapeFile.End) +
                                 " lies below its start address " + AddressText(tapeFile.Start) +
                                 "; the " + BytesText(kept) + " of its block are kept");
            if (kept == 0) {
                file.NoData = true;
                return;
            }
            tapeFile.End = static_cast<uint16_t>(tapeFile.Start + kept - 1);
        }
        const size_t length = size_t(tapeFile.End) - tapeFile.Start + 1;
        auto image = std::span(bytes).subspan(std::min(bytes.size(), addresses));
        tapeFile.Data.assign(image.begin(), image.begin() + ptrdiff_t(std::min(length, held)));
        // Its addresses give its length: a block of another length lost or gained frames
        // from its first damaged one on, unless it is short and its bytes fill its time: then
        // it lacks its last frames only.
        const bool shortAtItsEnd =
            held < length && TimeOf(block) == BlockTime::FilledByItsBytes;
        if (held != length && bytes.size() >= addresses && !shortAtItsEnd) {
            const size_t from =
                DoubtFrom(block, addresses, bytes.size(), addresses + length) - addresses;
            if (from < std::min(held, length)) {
                AddDamageRun(file, int64_t(from), int64_t(std::min(held, length)));
                file.Notes.push_back("its block holds " + std::to_string(held) + " of the " +
                                     BytesText(length) + " its addresses give: " +
                                     RunText(int64_t(from), int64_t(std::min(held, length))) +
                                     " out of place");
            }
        }
        if (held < length) {
            file.Notes.push_back("its data block ends after " + std::to_string(held) + " of its " +
                                 BytesText(length) + "; the rest is written as zeros");
            tapeFile.Data.resize(length, 0);
            for (size_t i = held; i < length; ++i) AddCut(file, block, int64_t(i));
        } else if (std::any_of(image.begin() + ptrdiff_t(length), image.end(),
                               [](uint8_t b) { return b; })) {
            file.Notes.push_back(BytesAre(held - length) + " after its end address " +
                                 AddressText(tapeFile.End) + " left out");
        }
    }

    // "bytes 300 to 511 are" (of the data).
    static std::string RunText(int64_t from, int64_t to) {
        return to - from == 1 ? "byte " + std::to_string(from) + " is"
                              : "bytes " + std::to_string(from) + " to " +
                                    std::to_string(to - 1) + " are";
    }

    // A text's data block of another length than 256: its bytes from `from` to `to` (offsets
    // in it) are damage, `missing` of them written as zeros.
    void LayoutNote(RescuedFile& file, size_t size, size_t from, size_t to, size_t missing) {
        const int64_t origin = Parts.back().Origin;
        std::string note = "its data block " + std::to_string(Parts.size() - 1) + " holds " +
                           std::to_string(size) + " of its " + BytesText(kTextBlock) + ": " +
                           RunText(origin + int64_t(from), origin + int64_t(to)) + " damage";
        if (missing > 0) note += ", the " + std::to_string(missing) + " missing written as zeros";
        file.Notes.push_back(note);
    }

    // The frame at `offset` of the file, in `part`, is damage that its layout shows; one past
    // the part's bytes is missing, and stands at the time of its block's end.
    static void AddDamage(RescuedFile& file, const Part& part, int64_t offset,
                          FrameDamageKind kind) {
        const MergedBlock& block = *part.Block;
        const auto at = size_t(offset - part.Origin);
        const double time = at < block.Bytes.size() && block.Baud > 0
                                ? block.Start + double(at) * cassette::kFrameBits / block.Baud
                                : block.End;
        std::shared_ptr<const FrameWaveform> waveform;
        if (at >= block.Bytes.size()) waveform = block.CutWaveform;
        file.Damage.push_back({offset, time, block.Take, kind, std::move(waveform)});
    }

    // The frames of the last part from `from` to `to` (file offsets) are damage: the ones it
    // holds out of place, the others missing.
    void AddDamageRun(RescuedFile& file, int64_t from, int64_t to) {
        const Part& part = Parts.back();
        const int64_t held = part.Origin + int64_t(part.Block->Bytes.size());
        for (int64_t offset = from; offset < to; ++offset) {
            AddDamage(file, part, offset,
                      offset < held ? FrameDamageKind::OutOfLayout : FrameDamageKind::Dropout);
        }
    }

    // A byte of the file that its block did not hold: damage, cut by a dropout.
    static void AddCut(RescuedFile& file, const MergedBlock& block, int64_t offset) {
        file.Damage.push_back(
            {offset, block.End, block.Take, FrameDamageKind::Dropout, block.CutWaveform});
    }

    void Finish(RescuedFile& file) {
        const MergedBlock& first = *Parts.front().Block;
        const MergedBlock& last = *Parts.back().Block;
        file.Take = first.Take;
        file.Start = std::max(0.0, first.Start - first.LeaderSeconds);
        file.End = last.End;
        const bool header = file.File.Kind != TapeFileKind::Custom;
        file.HeaderBaud = header ? first.Baud : 0;
        const MergedBlock& data = header && Parts.size() > 1 ? *Parts[1].Block : first;
        file.Baud = data.Baud;
        file.Level = data.Level;
        file.SignalToNoise = data.SignalToNoise;
        for (const Part& part : Parts) {
            for (size_t bin = 0; bin < kHalfWaveBins; ++bin) {
                file.HalfWaves[bin] += part.Block->HalfWaves[bin];
            }
        }
        // A header whose data block is gone lacks its data from the first byte on: that byte
        // is damage at the time of the cut, the end of the blocks it has.
        const int64_t addresses =
            file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
        const int64_t firstMissing = Parts.size() > 1 ? 0 : -addresses;
        if (file.NoData) AddCut(file, last, firstMissing);
        // The frames that the reading doubted, then the ones that the layout shows.
        std::vector<FrameDamageAt> damage;
        for (const Part& part : Parts) {
            for (FrameDamageAt at : part.Block->Damage) {
                at.Offset += part.Origin;
                damage.push_back(at);
            }
            for (MendedFrame at : part.Block->Mended) {
                at.Offset += part.Origin;
                file.Mended.push_back(at);
            }
        }
        damage.insert(damage.end(), file.Damage.begin(), file.Damage.end());
        std::stable_sort(damage.begin(), damage.end(),
                         [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
        // Each frame once, and only the frames of the file: a text or a program may name the
        // byte after its end (its cut, or a doubtful end mark); machine code holds its length.
        const int64_t firstOffset = header ? -kHeaderSize - addresses : 0;
        const int64_t size = int64_t(file.File.Data.size());
        const int64_t end = file.NoData                               ? firstMissing + 1
                            : file.File.Kind == TapeFileKind::Binary ? size
                                                                     : size + 1;
        file.Damage.clear();
        for (const FrameDamageAt& at : damage) {
            if (at.Offset < firstOffset || at.Offset >= end) continue;
            if (!file.Damage.empty() && file.Damage.back().Offset == at.Offset) continue;
            file.Damage.push_back(at);
        }
    }

    std::vector<MergedBlock> Blocks;
    size_t At = 0;
    bool Orphan = false;  // the blocks up to the next header follow one that was turned away
    std::vector<Part> Parts;  // the blocks of the file being built
    int64_t NextOrigin = 0;   // of its next data block
};

}  // namespace

FramePlace FramePlaceOf(const RescuedFile& file, int64_t offset) {
    const int64_t addresses =
        file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
    if (offset < -addresses) return {FramePlace::Header, offset + kHeaderSize + addresses};
    if (offset < 0) return {FramePlace::Addresses, offset + addresses};
    return {FramePlace::Data, offset};
}

std::vector<RescuedFile> RescueFiles(const std::vector<Take>& takes, PrintThrough* echoes) {
    std::vector<MergedBlock> blocks = LineUpTakes(takes);
    const PrintThrough found = PassOverEchoes(blocks);
    if (echoes) *echoes = found;
    return FileBuilder(std::move(blocks)).Run();
}
