#include "rescue/rescued_tape.h"

#include <algorithm>
#include <optional>

#include "container/tsx_container.h"
#include "format/cassette.h"

namespace {

constexpr int64_t kHeaderSize = cassette::kTypeByteCount + cassette::kTapeNameLength;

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

struct MergedBlock {
    std::vector<uint8_t> Bytes;
    std::vector<FrameDamageAt> Damage;  // offsets in the block
    std::vector<MendedFrame> Mended;    // offsets in the block
    size_t Take = 0;
    double Start = 0, End = 0, Baud = 0, LeaderSeconds = 0, Pause = 0;
    double Level = 0, SignalToNoise = 0;
    HalfWaveHistogram HalfWaves{};
    std::shared_ptr<const FrameWaveform> CutWaveform;

    bool Clean(size_t offset) const {
        return std::none_of(Damage.begin(), Damage.end(), [&](const FrameDamageAt& d) {
            return d.Offset == int64_t(offset);
        });
    }
    bool Cut() const {
        return std::any_of(Damage.begin(), Damage.end(), [](const FrameDamageAt& d) {
            return d.Kind == FrameDamageKind::Dropout;
        });
    }
};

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

// Every take's blocks in the tape's order, each block of the tape once with all its readings.
std::vector<MergedBlock> LineUp(const std::vector<Take>& takes) {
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

// ---- The blocks put together into files ----

// The kind of a header block: its ten type bytes one known type byte, where they were read
// cleanly; a doubtful one may read otherwise, but at least half of them must be clean.
std::optional<TapeFileKind> HeaderKind(const MergedBlock& block) {
    const int count = cassette::kTypeByteCount;
    if (block.Bytes.size() < size_t(count)) return std::nullopt;
    auto first = block.Bytes.begin();
    if (std::count(first, first + count, block.Bytes[0]) == count) {
        return KindOfTypeByte(block.Bytes[0]);
    }
    std::optional<uint8_t> type;
    int clean = 0;
    for (int i = 0; i < count; ++i) {
        if (!block.Clean(size_t(i))) continue;
        if (type && *type != block.Bytes[size_t(i)]) return std::nullopt;
        type = block.Bytes[size_t(i)];
        ++clean;
    }
    if (!type || clean * 2 < count) return std::nullopt;
    return KindOfTypeByte(*type);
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

std::string BytesAre(uint64_t count) {
    return BytesText(count) + " " + std::string(IsOrAre(count));
}

class FileBuilder {
public:
    explicit FileBuilder(std::vector<MergedBlock> blocks) : Blocks(std::move(blocks)) {}

    std::vector<RescuedFile> Run() {
        std::vector<RescuedFile> files;
        while (At < Blocks.size()) {
            RescuedFile& file = files.emplace_back();
            Parts.clear();
            std::optional<TapeFileKind> kind = HeaderKind(Blocks[At]);
            if (!kind) {
                file.File.Kind = TapeFileKind::Custom;
                file.File.Data = Take(file).Bytes;
            } else {
                file.File.Kind = *kind;
                ReadHeader(file, Take(file, true));
                if (!DataFollows()) {
                    file.NoData = true;
                } else {
                    switch (*kind) {
                        case TapeFileKind::Basic: file.File.Data = Take(file).Bytes; break;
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

    bool DataFollows() const { return At < Blocks.size() && !HeaderKind(Blocks[At]); }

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

    void ReadHeader(RescuedFile& file, const MergedBlock& block) {
        const std::vector<uint8_t>& bytes = block.Bytes;
        std::string& name = file.File.Name;
        for (size_t i = cassette::kTypeByteCount; i < std::min<size_t>(bytes.size(), kHeaderSize);
             ++i) {
            name += static_cast<char>(bytes[i]);
        }
        if (name.size() < size_t(cassette::kTapeNameLength)) {
            file.Notes.push_back("its header block holds " + BytesText(bytes.size()) + " of " +
                                 std::to_string(kHeaderSize) +
                                 "; the rest of its tape name is taken as blanks");
            name.resize(cassette::kTapeNameLength, ' ');
        }
        if (bytes.size() > size_t(kHeaderSize) &&
            std::any_of(bytes.begin() + kHeaderSize, bytes.end(), [](uint8_t b) { return b; })) {
            file.Notes.push_back(BytesAre(bytes.size() - kHeaderSize) +
                                 " after its header left out");
        }
    }

    void ReadText(RescuedFile& file) {
        std::vector<uint8_t>& data = file.File.Data;
        while (DataFollows()) {
            const MergedBlock& block = Take(file);
            std::optional<size_t> mark = EndMarkAt(block);
            const size_t end = mark.value_or(block.Bytes.size());
            data.insert(data.end(), block.Bytes.begin(), block.Bytes.begin() + ptrdiff_t(end));
            if (mark) {
                auto rest = std::span(block.Bytes).subspan(end);
                auto kept = size_t(std::count(rest.begin(), rest.end(), cassette::kEndOfText));
                if (kept < rest.size()) {
                    file.Notes.push_back(BytesAre(rest.size() - 1) +
                                         " after its end mark 1Ah left out");
                }
                return;
            }
            // A text block is 256 bytes long: a shorter one without the end mark was cut.
            if (block.Bytes.size() < size_t(cassette::kTextBlockSize)) {
                AddCut(file, block, Parts.back().Origin + int64_t(block.Bytes.size()));
            }
        }
        file.Notes.push_back("its text has no end mark 1Ah; it ends with its last block");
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
            AddCut(file, block, int64_t(bytes.size()) - int64_t(addresses));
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
        if (held < length) {
            file.Notes.push_back("its data block ends after " + std::to_string(held) + " of its " +
                                 BytesText(length) + "; the rest is written as zeros");
            tapeFile.Data.resize(length, 0);
            if (bytes.size() >= addresses) AddCut(file, block, int64_t(held));
        } else if (std::any_of(image.begin() + ptrdiff_t(length), image.end(),
                               [](uint8_t b) { return b; })) {
            file.Notes.push_back(BytesAre(held - length) + " after its end address " +
                                 AddressText(tapeFile.End) + " left out");
        }
    }

    // Bytes of the file that its block did not hold: damage at the first of them, unless
    // the reading found the block cut already.
    static void AddCut(RescuedFile& file, const MergedBlock& block, int64_t offset) {
        if (block.Cut()) return;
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
        std::vector<FrameDamageAt> damage = std::move(file.Damage);  // the cuts found here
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
        std::stable_sort(damage.begin(), damage.end(),
                         [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
        file.Damage = std::move(damage);
    }

    std::vector<MergedBlock> Blocks;
    size_t At = 0;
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

namespace {

std::string_view PartText(FramePlace::Part part) {
    switch (part) {
        case FramePlace::Header: return "header ";
        case FramePlace::Addresses: return "address ";
        case FramePlace::Data: break;
    }
    return "";
}

}  // namespace

std::string FramePlaceText(const RescuedFile& file, int64_t offset) {
    const FramePlace place = FramePlaceOf(file, offset);
    return std::string(PartText(place.In)) + "byte " + std::to_string(place.Number);
}

std::string FramesPlaceText(const RescuedFile& file, int64_t first, int64_t last) {
    if (first == last) return FramePlaceText(file, first);
    const FramePlace from = FramePlaceOf(file, first), to = FramePlaceOf(file, last);
    return std::string(PartText(from.In)) + "bytes " + std::to_string(from.Number) + " to " +
           std::to_string(to.Number);
}

std::string DamageKindText(FrameDamageKind kind) {
    switch (kind) {
        case FrameDamageKind::BadStartBit: return "bad start bit";
        case FrameDamageKind::BadStopBit: return "bad stop bit";
        case FrameDamageKind::UnclearBit: return "a bit that could not be told";
        case FrameDamageKind::Dropout: break;
    }
    return "cut by a dropout";
}

std::vector<DamageSpot> DamageSpotsOf(const RescuedFile& file) {
    std::vector<DamageSpot> spots;
    for (size_t i = 0; i < file.Damage.size(); ++i) {
        const FrameDamageAt& frame = file.Damage[i];
        if (!spots.empty()) {
            const FrameDamageAt& last = file.Damage[spots.back().Last];
            if (frame.Offset == last.Offset + 1 && frame.Kind == last.Kind &&
                frame.Take == last.Take &&
                FramePlaceOf(file, frame.Offset).In == FramePlaceOf(file, last.Offset).In) {
                spots.back().Last = i;
                continue;
            }
        }
        spots.push_back({i, i});
    }
    return spots;
}

const FrameWaveform* WaveformOf(const RescuedFile& file, const DamageSpot& spot) {
    for (size_t i = spot.First; i <= spot.Last && i < file.Damage.size(); ++i) {
        if (file.Damage[i].Waveform) return file.Damage[i].Waveform.get();
    }
    return nullptr;
}

std::vector<RescuedFile> RescueFiles(const std::vector<Take>& takes) {
    return FileBuilder(LineUp(takes)).Run();
}
