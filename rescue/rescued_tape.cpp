#include "rescue/rescued_tape.h"

#include <algorithm>
#include <optional>
#include <span>

#include "container/tsx_container.h"
#include "format/cassette.h"
#include "rescue/take_alignment.h"

namespace {

constexpr int64_t kHeaderSize = cassette::kTypeByteCount + cassette::kTapeNameLength;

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
            if (bytes.size() >= addresses) AddZeros(file, block, held, length);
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

    // Machine code knows its length: each byte written as zero is named, where its block
    // does not name it already (its cut).
    static void AddZeros(RescuedFile& file, const MergedBlock& block, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            if (!block.Clean(i + kBinaryAddressBytes)) continue;
            file.Damage.push_back({int64_t(i), block.End, block.Take, FrameDamageKind::Dropout,
                                   i == from ? block.CutWaveform : nullptr});
        }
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

std::vector<RescuedFile> RescueFiles(const std::vector<Take>& takes) {
    return FileBuilder(LineUpTakes(takes)).Run();
}
