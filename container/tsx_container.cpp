#include "container/tsx_container.h"

#include <algorithm>
#include <cmath>

#include "text/cp866.h"
#include "core/number_text.h"
#include "core/step_frame.h"

namespace {

constexpr size_t kTsxHeaderSize = kTsxSignature.size() + 2;  // and the version
constexpr size_t kKcsFieldsSize = 12;  // pause, pilot, pilot count, pulses, the two layouts

// A byte frame as the tape has it: one start bit 0, the data bits least significant first,
// the stop bits 1.
constexpr int kStopBits = cassette::kFrameBits - 1 - 8;
constexpr uint8_t kByteLayout = 1 << 6 | 0 << 5 | kStopBits << 3 | 1 << 2 | 0;
constexpr uint8_t kBitLayout = cassette::kZeroBitPulses << 4 | cassette::kOneBitPulses;
static_assert(cassette::kLongLeaderBits * cassette::kOneBitPulses <= UINT16_MAX);

std::string HexId(uint8_t id) { return ByteToHex(id) + "h"; }

// The fields of the file, read with their bounds checked.
class TsxReader {
public:
    TsxReader(std::span<const uint8_t> bytes, std::vector<std::string>& warnings)
        : Bytes(bytes), Warnings(warnings) {}

    TapeContents Run() {
        if (!StartsAsTsx(Bytes)) {
            throw StepFailure{"it does not start with the signature ZXTape! of a .tsx file"};
        }
        if (Bytes.size() < kTsxHeaderSize) {
            throw StepFailure{"the container is truncated: it ends inside its version number"};
        }
        std::vector<FoundBlock> blocks;
        std::vector<std::string> notes;
        for (size_t at = kTsxHeaderSize; at < Bytes.size();) {
            const size_t start = at++;
            const uint8_t id = Bytes[start];
            uint64_t length = BodyLength(id, start);
            if (length > Bytes.size() - at) PastTheEnd(id, start, length);
            auto body = Bytes.subspan(at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
            switch (id) {
                case kTsxMsxBlock: ReadMsxBlock(start, body, blocks); break;
                case 0x20: break;  // a pause: the blocks keep their bytes without it
                case 0x21: notes.push_back("Group: " + Text(body.subspan(1))); break;
                case 0x22: break;  // the end of a group
                case 0x30: notes.push_back("Description: " + Text(body.subspan(1))); break;
                case kTsxArchiveInfo: ReadArchiveInfo(start, body.subspan(2), notes); break;
                case 0x35:
                    notes.push_back("Custom info \"" + Text(TrimmedBlanks(body.first(16))) +
                                    "\": " + std::to_string(body.size() - 0x14) + " bytes");
                    break;
                default:
                    Warnings.push_back("the block " + HexId(id) + " at offset " +
                                       std::to_string(start) + " is skipped: it is no MSX block");
            }
        }
        TapeContents tape = FilesOfBlocks(std::move(blocks), Warnings);
        tape.Notes = std::move(notes);
        return tape;
    }

private:
    [[noreturn]] void PastTheEnd(uint8_t id, size_t start, uint64_t length) const {
        throw StepFailure{"the block " + HexId(id) + " at offset " + std::to_string(start) +
                          " runs past the end of the file: it needs " + std::to_string(length) +
                          " bytes after its ID, " + std::to_string(Bytes.size() - start - 1) +
                          " are left"};
    }

    // A little-endian field of `width` bytes at `offset` after the ID at `start`.
    uint64_t Field(uint8_t id, size_t start, size_t offset, size_t width) const {
        size_t at = start + 1 + offset;
        if (at + width > Bytes.size()) PastTheEnd(id, start, offset + width);
        uint64_t value = 0;
        for (size_t i = width; i-- > 0;) value = value << 8 | Bytes[at + i];
        return value;
    }

    // The bytes after a block's ID, by the layout of each kind of block; a kind this reader
    // does not know keeps its length in the first four bytes, as every newer block does.
    uint64_t BodyLength(uint8_t id, size_t start) const {
        auto field = [&](size_t offset, size_t width) { return Field(id, start, offset, width); };
        switch (id) {
            case 0x10: return 0x04 + field(0x02, 2);
            case 0x11: return 0x12 + field(0x0F, 3);
            case 0x12: return 0x04;
            case 0x13: return 0x01 + 2 * field(0x00, 1);
            case 0x14: return 0x0A + field(0x07, 3);
            case 0x15: return 0x08 + field(0x05, 3);
            case 0x20: return 0x02;
            case 0x21: return 0x01 + field(0x00, 1);
            case 0x22: return 0x00;
            case 0x23: return 0x02;
            case 0x24: return 0x02;
            case 0x25: return 0x00;
            case 0x26: return 0x02 + 2 * field(0x00, 2);
            case 0x27: return 0x00;
            case 0x28: return 0x02 + field(0x00, 2);
            case 0x30: return 0x01 + field(0x00, 1);
            case 0x31: return 0x02 + field(0x01, 1);
            case 0x32: return 0x02 + field(0x00, 2);
            case 0x33: return 0x01 + 3 * field(0x00, 1);
            case 0x34: return 0x08;
            case 0x35: return 0x14 + field(0x10, 4);
            case 0x40: return 0x04 + field(0x01, 3);
            case 0x5A: return 0x09;
            default: return 0x04 + field(0x00, 4);
        }
    }

    void ReadMsxBlock(size_t start, std::span<const uint8_t> body,
                      std::vector<FoundBlock>& blocks) {
        if (body.size() < 4 + kKcsFieldsSize) {
            throw StepFailure{"the MSX block at offset " + std::to_string(start) +
                              " is too short for its timing fields"};
        }
        auto word = [&](size_t at) { return static_cast<uint16_t>(body[at] | body[at + 1] << 8); };
        KcsTiming timing{word(4), word(6), word(8), word(10), word(12), body[14], body[15]};
        bool cut = false;
        std::vector<uint8_t> bytes =
            TapeBytes(body.subspan(4 + kKcsFieldsSize), timing.ByteLayout, cut);
        if (cut) {
            Warnings.push_back("the MSX block at offset " + std::to_string(start) +
                               " ends inside a byte; its last bits are dropped");
        }
        if (bytes.empty()) {
            Warnings.push_back("the MSX block at offset " + std::to_string(start) +
                               " holds no bytes and is ignored");
            return;
        }
        FoundBlock& block = blocks.emplace_back();
        block.Place.Offset = start;
        block.Place.Size = bytes.size();
        block.Place.Timing = timing;
        block.Bytes = std::move(bytes);
    }

    // The bytes as the machine reads them from the bits the layout sends: it waits for a 0
    // start bit, takes eight data bits least significant first, and waits again. For the
    // usual layout these are the data bytes themselves.
    static std::vector<uint8_t> TapeBytes(std::span<const uint8_t> data, uint8_t layout,
                                          bool& cut) {
        const int startBits = layout >> 6;
        const int startValue = layout >> 5 & 1;
        const int stopBits = layout >> 3 & 3;
        const int stopValue = layout >> 2 & 1;
        const bool highFirst = layout & 1;
        if (startBits == 1 && startValue == 0 && (stopBits == 0 || stopValue == 1) && !highFirst) {
            return {data.begin(), data.end()};
        }
        std::vector<uint8_t> bytes;
        int bit = -1;  // the data bit awaited next, -1 while waiting for a start bit
        uint8_t value = 0;
        auto feed = [&](int level) {
            if (bit < 0) {
                if (level == 0) bit = value = 0;
                return;
            }
            value = static_cast<uint8_t>(value | level << bit);
            if (++bit == 8) {
                bytes.push_back(value);
                bit = -1;
            }
        };
        for (uint8_t byte : data) {
            for (int i = 0; i < startBits; ++i) feed(startValue);
            for (int k = 0; k < 8; ++k) feed(byte >> (highFirst ? 7 - k : k) & 1);
            for (int i = 0; i < stopBits; ++i) feed(stopValue);
        }
        cut = bit >= 0;
        return bytes;
    }

    // The strings of an archive info block, as far as they lie inside it.
    void ReadArchiveInfo(size_t start, std::span<const uint8_t> info,
                         std::vector<std::string>& notes) {
        size_t count = info.empty() ? 0 : info[0];
        size_t at = 1;
        for (size_t i = 0; i < count; ++i) {
            if (at + 2 > info.size() || at + 2 + info[at + 1] > info.size()) {
                Warnings.push_back("the archive info at offset " + std::to_string(start) +
                                   " is malformed; its strings are read as far as they go");
                return;
            }
            notes.push_back(ArchiveLabel(info[at]) + ": " +
                            Text(info.subspan(at + 2, info[at + 1])));
            at += 2 + info[at + 1];
        }
    }

    static std::string ArchiveLabel(uint8_t id) {
        constexpr std::string_view kLabels[] = {"Title", "Publisher", "Author", "Year",  "Language",
                                                "Type",  "Price",     "Loader", "Origin"};
        if (id < std::size(kLabels)) return std::string(kLabels[id]);
        if (id == 0xFF) return "Comment";
        return "Info " + HexId(id);
    }

    static std::span<const uint8_t> TrimmedBlanks(std::span<const uint8_t> text) {
        while (!text.empty() && (text.back() == ' ' || text.back() == 0))
            text = text.first(text.size() - 1);
        return text;
    }

    // Texts of the file are bytes of its machine; they show through the code page.
    static std::string Text(std::span<const uint8_t> bytes) {
        return TapeBytesToText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }

    std::span<const uint8_t> Bytes;
    std::vector<std::string>& Warnings;
};

void PutWord(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutMsxBlock(std::vector<uint8_t>& out, std::span<const uint8_t> data,
                 const KcsTiming& timing) {
    out.push_back(kTsxMsxBlock);
    PutWord(out, static_cast<uint32_t>(kKcsFieldsSize + data.size()), 4);
    for (uint16_t field : {timing.PauseMs, timing.PilotPulse, timing.PilotCount, timing.ZeroPulse,
                           timing.OnePulse}) {
        PutWord(out, field, 2);
    }
    out.push_back(timing.BitLayout);
    out.push_back(timing.ByteLayout);
    out.insert(out.end(), data.begin(), data.end());
}

// The title: the tape names, without their trailing blanks, as far as one string holds them.
void PutArchiveInfo(std::vector<uint8_t>& out, const TapeContents& tape) {
    std::string title;
    for (const TapeFile& file : tape.Files) {
        if (file.Kind == TapeFileKind::Custom) continue;
        std::string name = file.Name.substr(0, file.Name.find_last_not_of(' ') + 1);
        title += (title.empty() ? "" : ", ") + name;
    }
    if (title.empty()) return;
    title.resize(std::min<size_t>(title.size(), UINT8_MAX));
    out.push_back(kTsxArchiveInfo);
    PutWord(out, static_cast<uint32_t>(1 + 2 + title.size()), 2);
    out.push_back(1);     // one string
    out.push_back(0x00);  // the title
    out.push_back(static_cast<uint8_t>(title.size()));
    out.insert(out.end(), title.begin(), title.end());
}

uint16_t PulseLength(int pulsesPerSecond) {
    return static_cast<uint16_t>((kTsxClock + uint32_t(pulsesPerSecond) / 2) /
                                 uint32_t(pulsesPerSecond));
}

}  // namespace

bool StartsAsTsx(std::span<const uint8_t> bytes) {
    return bytes.size() >= kTsxSignature.size() &&
           std::equal(kTsxSignature.begin(), kTsxSignature.end(), bytes.begin());
}

KcsTiming TsxTiming(int baud, bool header) {
    KcsTiming timing;
    timing.PauseMs = cassette::kGapMilliseconds;
    timing.OnePulse = PulseLength(baud * cassette::kOneBitPulses);
    timing.ZeroPulse = PulseLength(baud * cassette::kZeroBitPulses);
    timing.PilotPulse = timing.OnePulse;
    const int leaderBits = header ? cassette::kLongLeaderBits : cassette::kShortLeaderBits;
    timing.PilotCount =
        static_cast<uint16_t>(cassette::LeaderBitsAt(leaderBits, baud) * cassette::kOneBitPulses);
    timing.BitLayout = kBitLayout;
    timing.ByteLayout = kByteLayout;
    return timing;
}

int TsxBaud(const KcsTiming& timing) {
    uint32_t pulses = timing.BitLayout >> 4;
    uint32_t bitLength = timing.ZeroPulse * (pulses == 0 ? 16 : pulses);
    return bitLength == 0 ? 0 : static_cast<int>(kTsxClock / bitLength);
}

TapeContents ReadTsx(std::span<const uint8_t> bytes, std::vector<std::string>& warnings) {
    return TsxReader(bytes, warnings).Run();
}

KcsTiming MeasuredTsxTiming(double baud, double leaderSeconds, double pauseSeconds) {
    auto field = [](double value) {
        return static_cast<uint16_t>(std::clamp(std::lround(value), 0L, long(UINT16_MAX)));
    };
    KcsTiming timing = TsxTiming(cassette::kStandardBaud, false);
    if (!(baud > 0)) return timing;  // nothing measured: the usual timing
    timing.PauseMs = field(pauseSeconds * 1000);
    timing.OnePulse = field(kTsxClock / (baud * cassette::kOneBitPulses));
    timing.ZeroPulse = field(kTsxClock / (baud * cassette::kZeroBitPulses));
    timing.PilotPulse = timing.OnePulse;
    timing.PilotCount = field(leaderSeconds * baud * cassette::kOneBitPulses);
    return timing;
}

namespace {

// The blocks of every file in the layout of the containers, each with the timing that
// `timingOf(file, index of the block in the file, header)` gives.
template <typename TimingOf>
std::vector<uint8_t> WriteTsxBlocks(const TapeContents& tape, TimingOf timingOf) {
    std::vector<uint8_t> out(kTsxSignature.begin(), kTsxSignature.end());
    out.push_back(kTsxMajorVersion);
    out.push_back(kTsxMinorVersion);
    PutArchiveInfo(out, tape);
    for (const TapeFile& file : tape.Files) {
        size_t index = 0;
        if (file.Kind != TapeFileKind::Custom) {
            PutMsxBlock(out, HeaderBlockOf(file), timingOf(file, index++, true));
        }
        for (const std::vector<uint8_t>& block : DataBlocksOf(file)) {
            PutMsxBlock(out, block, timingOf(file, index++, false));
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> WriteTsx(const TapeContents& tape, int baud) {
    const KcsTiming header = TsxTiming(baud, true);
    const KcsTiming data = TsxTiming(baud, false);
    return WriteTsxBlocks(tape, [&](const TapeFile&, size_t, bool isHeader) {
        return isHeader ? header : data;
    });
}

std::vector<uint8_t> WriteTimedTsx(const TapeContents& tape, int baud) {
    const KcsTiming header = TsxTiming(baud, true);
    const KcsTiming data = TsxTiming(baud, false);
    return WriteTsxBlocks(tape, [&](const TapeFile& file, size_t index, bool isHeader) {
        return HeldTiming(file, index, isHeader).value_or(isHeader ? header : data);
    });
}

std::optional<KcsTiming> HeldTiming(const TapeFile& file, size_t index, bool header) {
    for (size_t i = std::min(index + 1, file.Blocks.size()); i-- > 0;) {
        if (file.Blocks[i].Header == header && file.Blocks[i].Timing) return file.Blocks[i].Timing;
    }
    return std::nullopt;
}
