#include "container/tape.h"

#include <algorithm>

#include "text/cp866.h"
#include "core/number_text.h"
#include "core/step_frame.h"

std::optional<TapeFileKind> KindOfTypeByte(uint8_t byte) {
    switch (byte) {
        case cassette::kTypeBasic: return TapeFileKind::Basic;
        case cassette::kTypeText: return TapeFileKind::Text;
        case cassette::kTypeBinary: return TapeFileKind::Binary;
        default: return std::nullopt;
    }
}

namespace {

constexpr size_t kHeaderSize = std::tuple_size_v<HeaderBlock>;
constexpr size_t kAddressBytes = kBinaryAddressBytes;

// The kind of a block that starts as a header does: its type byte ten times. It may still
// be too short to hold the name.
std::optional<TapeFileKind> HeaderKind(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < size_t(cassette::kTypeByteCount)) return std::nullopt;
    auto typeBytes = std::span(bytes).first(cassette::kTypeByteCount);
    if (std::count(typeBytes.begin(), typeBytes.end(), bytes[0]) != cassette::kTypeByteCount) {
        return std::nullopt;
    }
    return KindOfTypeByte(bytes[0]);
}

bool AllZero(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

[[noreturn]] void Truncated(const std::string& what) {
    throw StepFailure{"the container is truncated: " + what};
}

class FileAssembler {
public:
    FileAssembler(std::vector<FoundBlock>& blocks, std::vector<std::string>& warnings)
        : Blocks(blocks), Warnings(warnings) {}

    TapeContents Run() {
        TapeContents tape;
        while (At < Blocks.size()) {
            TapeFile& file = tape.Files.emplace_back();
            Number = tape.Files.size();
            FoundBlock& block = Take(file);
            std::optional<TapeFileKind> kind = HeaderKind(block.Bytes);
            if (!kind) {
                file.Data = std::move(block.Bytes);
                continue;
            }
            ReadHeader(file, *kind, block);
            if (!DataFollows()) {
                throw StepFailure{FileInMessage(file, Number) +
                                  " has a header block but no data block"};
            }
            switch (file.Kind) {
                case TapeFileKind::Basic: file.Data = std::move(Take(file).Bytes); break;
                case TapeFileKind::Text: ReadText(file); break;
                case TapeFileKind::Binary: ReadBinary(file, Take(file).Bytes); break;
                case TapeFileKind::Custom: break;
            }
        }
        return tape;
    }

private:
    // The next block, entered in the file's layout.
    FoundBlock& Take(TapeFile& file) {
        FoundBlock& block = Blocks[At++];
        file.Blocks.push_back(block.Place);
        return block;
    }

    // True when a data block comes next: there is a next block and it is no header.
    bool DataFollows() const { return At < Blocks.size() && !HeaderKind(Blocks[At].Bytes); }

    void ReadHeader(TapeFile& file, TapeFileKind kind, const FoundBlock& block) {
        file.Kind = kind;
        file.Blocks.back().Header = true;
        if (block.Bytes.size() < kHeaderSize) {
            Truncated("the header block of file " + std::to_string(Number) + " holds " +
                      std::to_string(block.Bytes.size()) + " of its " +
                      std::to_string(kHeaderSize) + " bytes");
        }
        file.Name.assign(block.Bytes.begin() + cassette::kTypeByteCount,
                         block.Bytes.begin() + kHeaderSize);
        auto rest = std::span(block.Bytes).subspan(kHeaderSize);
        if (!AllZero(rest)) {
            Warnings.push_back(BytesText(rest.size()) + " after the header of " +
                               FileInMessage(file, Number) + " " +
                               std::string(IsOrAre(rest.size())) + " ignored");
        }
    }

    // Blocks up to the one that holds the end mark.
    void ReadText(TapeFile& file) {
        while (DataFollows()) {
            const std::vector<uint8_t>& bytes = Take(file).Bytes;
            auto mark = std::find(bytes.begin(), bytes.end(), cassette::kEndOfText);
            file.Data.insert(file.Data.end(), bytes.begin(), mark);
            if (mark != bytes.end()) return;
        }
        if (At == Blocks.size())
            Truncated(FileInMessage(file, Number) + " ends without its end mark 1Ah");
        Warnings.push_back(FileInMessage(file, Number) +
                           " has no end mark 1Ah before the next file; its text ends there");
    }

    void ReadBinary(TapeFile& file, const std::vector<uint8_t>& bytes) {
        const std::string name = FileInMessage(file, Number);
        if (bytes.size() < kAddressBytes) {
            Truncated(name + " has a data block of " + std::to_string(bytes.size()) +
                      " bytes, too short for its three addresses");
        }
        file.Start = WordAt(bytes, 0);
        file.End = WordAt(bytes, 2);
        file.Exec = WordAt(bytes, 4);
        if (file.End < file.Start) {
            throw StepFailure{name + ": its end address " + AddressText(file.End) +
                              " lies below its start address " + AddressText(file.Start)};
        }
        size_t length = size_t(file.End) - file.Start + 1;
        size_t held = bytes.size() - kAddressBytes;
        if (held < length) {
            Truncated(name + " needs " + std::to_string(length) + " bytes from " +
                      AddressText(file.Start) + " to " + AddressText(file.End) +
                      ", its data block holds " + std::to_string(held));
        }
        auto image = std::span(bytes).subspan(kAddressBytes);
        file.Data.assign(image.begin(), image.begin() + static_cast<ptrdiff_t>(length));
        // Zero bytes after the end are a container's padding; anything else is left out.
        if (!AllZero(image.subspan(length))) {
            Warnings.push_back(name + ": " + BytesText(held - length) + " after its end address " +
                               AddressText(file.End) + " " + std::string(IsOrAre(held - length)) +
                               " dropped");
        }
    }

    std::vector<FoundBlock>& Blocks;
    std::vector<std::string>& Warnings;
    size_t At = 0;
    size_t Number = 0;
};

}  // namespace

TapeContents FilesOfBlocks(std::vector<FoundBlock> blocks, std::vector<std::string>& warnings) {
    return FileAssembler(blocks, warnings).Run();
}

uint8_t TypeByteOf(TapeFileKind kind) {
    switch (kind) {
        case TapeFileKind::Basic: return cassette::kTypeBasic;
        case TapeFileKind::Text: return cassette::kTypeText;
        case TapeFileKind::Binary: return cassette::kTypeBinary;
        case TapeFileKind::Custom: break;
    }
    return 0;
}

HeaderBlock HeaderBlockOf(const TapeFile& file) {
    HeaderBlock header;
    std::fill_n(header.begin(), cassette::kTypeByteCount, TypeByteOf(file.Kind));
    std::string name = file.Name;
    name.resize(cassette::kTapeNameLength, ' ');
    std::copy(name.begin(), name.end(), header.begin() + cassette::kTypeByteCount);
    return header;
}

std::vector<std::vector<uint8_t>> DataBlocksOf(const TapeFile& file) {
    switch (file.Kind) {
        case TapeFileKind::Basic:
        case TapeFileKind::Custom: return {file.Data};
        case TapeFileKind::Binary: {
            std::vector<uint8_t> block;
            block.reserve(kAddressBytes + file.Data.size());
            for (uint16_t address : {file.Start, file.End, file.Exec}) {
                block.push_back(static_cast<uint8_t>(address & 0xFF));
                block.push_back(static_cast<uint8_t>(address >> 8));
            }
            block.insert(block.end(), file.Data.begin(), file.Data.end());
            return {std::move(block)};
        }
        case TapeFileKind::Text: break;
    }
    // A text that fills its last block gets one more, of end marks only, so that a block
    // always holds the end.
    constexpr size_t kBlock = cassette::kTextBlockSize;
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t at = 0;; at += kBlock) {
        size_t count = std::min(kBlock, file.Data.size() - at);
        auto& block = blocks.emplace_back(file.Data.begin() + static_cast<ptrdiff_t>(at),
                                          file.Data.begin() + static_cast<ptrdiff_t>(at + count));
        if (count < kBlock) {
            block.resize(kBlock, cassette::kEndOfText);
            return blocks;
        }
    }
}

std::string_view KindText(TapeFileKind kind) {
    switch (kind) {
        case TapeFileKind::Basic: return "BASIC";
        case TapeFileKind::Text: return "text";
        case TapeFileKind::Binary: return "machine code";
        case TapeFileKind::Custom: break;
    }
    return "custom block";
}

std::string FileInMessage(const TapeFile& file, size_t number) {
    std::string place = std::to_string(number);
    switch (file.Kind) {
        case TapeFileKind::Basic: place = "BASIC file " + place; break;
        case TapeFileKind::Text: place = "text file " + place; break;
        case TapeFileKind::Binary: place = "machine-code file " + place; break;
        case TapeFileKind::Custom: return "custom block " + place;
    }
    return place + " \"" + TapeBytesToText(file.Name) + "\"";
}

std::string BytesText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string FilesText(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string_view IsOrAre(uint64_t count) { return count == 1 ? "is" : "are"; }

std::string AddressText(uint16_t address) {
    return ByteToHex(static_cast<uint8_t>(address >> 8)) +
           ByteToHex(static_cast<uint8_t>(address & 0xFF)) + "h";
}
