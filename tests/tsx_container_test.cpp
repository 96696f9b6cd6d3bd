// The .tsx file: MSX blocks written with the timing of the baud rate and read back, the
// other blocks it reads or skips, and the refusals.
#include <gtest/gtest.h>

#include "container/tsx_container.h"
#include "core/step_frame.h"
#include "container_support.h"

namespace {

uint32_t Le(const std::vector<uint8_t>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width; i-- > 0;) value = value << 8 | bytes[at + size_t(i)];
    return value;
}

void PutLe(std::vector<uint8_t>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> Signature() {
    std::vector<uint8_t> bytes = Bytes("ZXTape!\x1A");
    bytes.push_back(1);
    bytes.push_back(21);
    return bytes;
}

// An MSX block with the usual fields and `layout` as its byte layout.
std::vector<uint8_t> MsxBlock(const std::vector<uint8_t>& data, uint8_t layout = 0x54) {
    std::vector<uint8_t> block{0x4B};
    PutLe(block, uint32_t(12 + data.size()), 4);
    for (uint32_t field : {1000u, 729u, 7680u, 1458u, 729u}) PutLe(block, field, 2);
    block.push_back(0x24);
    block.push_back(layout);
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

TEST(TsxContainer, WritesVersionArchiveInfoAndTheTimingOfTheBaudRate) {
    // The pilots: the long and the short leader, as long in seconds at either rate.
    struct Case { int baud; uint16_t one; uint16_t zero; uint32_t longPilot, shortPilot; };
    const Case cases[] = {{1200, 729, 1458, 30720, 7680}, {2400, 365, 729, 61440, 15360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        const TapeContents tape = FourFiles();
        const std::vector<uint8_t> bytes = WriteTsx(tape, c.baud);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10), Signature());
        const std::string title = "GAME, README, LOADER";
        EXPECT_EQ(
            std::vector<uint8_t>(bytes.begin() + 10, bytes.begin() + 16 + ptrdiff_t(title.size())),
            Joined({{0x32, uint8_t(3 + title.size()), 0x00, 1, 0x00, uint8_t(title.size())},
                    Bytes(title)}));
        // Every block an MSX block: pilot, bit and byte timing; the data as the tape holds it.
        std::vector<std::vector<uint8_t>> expected;
        for (const TapeFile& file : tape.Files) {
            for (auto& block : TapeBlocksOf(file)) expected.push_back(std::move(block));
        }
        size_t at = 16 + title.size();
        for (const auto& data : expected) {
            ASSERT_LT(at, bytes.size());
            ASSERT_EQ(bytes[at], 0x4B) << at;
            EXPECT_EQ(Le(bytes, at + 1, 4), 12 + data.size());
            bool header = data.size() == 16 && data[0] == data[9];
            EXPECT_EQ(Le(bytes, at + 5, 2), 1486u);  // pause: the gap ahead of a data block
            EXPECT_EQ(Le(bytes, at + 7, 2), c.one);  // pilot pulse
            EXPECT_EQ(Le(bytes, at + 9, 2), header ? c.longPilot : c.shortPilot);
            EXPECT_EQ(Le(bytes, at + 11, 2), c.zero);
            EXPECT_EQ(Le(bytes, at + 13, 2), c.one);
            EXPECT_EQ(bytes[at + 15], 0x24);  // 2 pulses a 0 bit, 4 a 1 bit
            EXPECT_EQ(bytes[at + 16], 0x54);  // 1 start bit 0, 2 stop bits 1, LSb first
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + ptrdiff_t(at) + 17,
                                           bytes.begin() + ptrdiff_t(at + 17 + data.size())),
                      data);
            at += 17 + data.size();
        }
        EXPECT_EQ(at, bytes.size());
    }
}

TEST(TsxContainer, ReadsBackWhatItWrote) {
    for (int baud : {1200, 2400}) {
        SCOPED_TRACE(baud);
        std::vector<std::string> warnings;
        TapeContents read = ReadTsx(WriteTsx(FourFiles(), baud), warnings);
        EXPECT_EQ(warnings, std::vector<std::string>{});
        ExpectSameFiles(read, FourFiles());
        EXPECT_EQ(read.Notes, std::vector<std::string>{"Title: GAME, README, LOADER"});
        const BlockPlace& header = read.Files[0].Blocks[0];
        EXPECT_TRUE(header.Header);
        EXPECT_EQ(header.Offset, 10u + 26u);  // behind the version and the archive info
        ASSERT_TRUE(header.Timing);
        EXPECT_EQ(TsxBaud(*header.Timing), baud);
        // The pilots last as long at either rate: 2400 baud sends twice the pulses.
        const int rateFactor = baud / 1200;
        EXPECT_EQ(header.Timing->PilotCount, 30720 * rateFactor);
        EXPECT_EQ(read.Files[0].Blocks[1].Timing->PilotCount, 7680 * rateFactor);
    }
}

TEST(TsxContainer, ReadsTextsInfoAndGroupsAndSkipsOtherBlocks) {
    std::vector<uint8_t> customInfo = Bytes("POKEs           ");
    PutLe(customInfo, 3, 4);
    customInfo.insert(customInfo.end(), {1, 2, 3});
    const std::vector<uint8_t> bytes = Joined({
        Signature(),
        {0x30, 5},
        Bytes("Hello"),
        {0x21, 6},
        Bytes("Side A"),
        {0x32, 12, 0, 2, 0x02, 3},
        Bytes("Ann"),
        {0xFF, 4},
        Bytes("\x80\x81 \x01"),
        {0x35},
        customInfo,
        {0x20, 0xE8, 0x03},
        MsxBlock(HeaderBytes(0xEA, "NOTE  ")),
        {0x10, 0xE8, 0x03, 2, 0},
        {0xAA, 0xBB},  // a ZX Spectrum block at offset 100
        MsxBlock(Bytes("text\x1A")),
        {0x99, 1, 0, 0, 0, 0x42},  // a block of a kind that came later, at offset 129
        {0x22},
    });
    std::vector<std::string> warnings;
    TapeContents tape = ReadTsx(bytes, warnings);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "the block 10h at offset 100 is skipped: it is no MSX block",
                            "the block 99h at offset 129 is skipped: it is no MSX block",
                        }));
    EXPECT_EQ(tape.Notes, (std::vector<std::string>{
                              "Description: Hello",
                              "Group: Side A",
                              "Author: Ann",
                              "Comment: \u0410\u0411 \u263A",  // through the code page
                              "Custom info \"POKEs\": 3 bytes",
                          }));
    ASSERT_EQ(tape.Files.size(), 1u);
    EXPECT_EQ(tape.Files[0].Kind, TapeFileKind::Text);
    EXPECT_EQ(tape.Files[0].Data, Bytes("text"));
}

TEST(TsxContainer, BytesFollowTheByteLayout) {
    struct Case {
        const char* what;
        uint8_t layout;
        std::vector<uint8_t> data;
        std::vector<uint8_t> bytes;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"most significant bit first", 0x55, {0x80, 0x01, 0xCB}, {0x01, 0x80, 0xD3}, {}},
        {"no stop bits", 0x44, {0x00, 0xFF}, {0x00, 0xFF}, {}},
        // Without a start bit the machine takes the first 0 bit for one.
        {"no start bit", 0x14, {0x00, 0xFE}, {0x80, 0xFF}, {}},
        {"cut inside a byte",
         0x14,
         {0x7F},
         {},
         {"the MSX block at offset 10 ends inside a byte; its last bits are dropped",
          "the MSX block at offset 10 holds no bytes and is ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> warnings;
        TapeContents tape = ReadTsx(Joined({Signature(), MsxBlock(c.data, c.layout)}), warnings);
        EXPECT_EQ(warnings, c.warnings);
        if (c.bytes.empty()) {
            EXPECT_TRUE(tape.Files.empty());
        } else {
            ASSERT_EQ(tape.Files.size(), 1u);
            EXPECT_EQ(tape.Files[0].Data, c.bytes);
        }
    }
}

TEST(TsxContainer, RefusesWithTheReason) {
    std::vector<uint8_t> msx = MsxBlock(HeaderBytes(0xD3, "GAME  "));
    std::vector<uint8_t> cutMsx(msx.begin(), msx.end() - 1);
    struct Case { const char* what; std::vector<uint8_t> bytes; std::string refusal; };
    const Case cases[] = {
        {"no signature", Bytes("ZXTapf!\x1A\x01\x15"),
         "it does not start with the signature ZXTape! of a .tsx file"},
        {"cut version", Bytes("ZXTape!\x1A\x01"),
         "the container is truncated: it ends inside its version number"},
        {"MSX block longer than the file", Joined({Signature(), cutMsx}),
         "the block 4Bh at offset 10 runs past the end of the file: it needs 32 bytes after its "
         "ID, 31 are left"},
        {"text longer than the file", Joined({Signature(), {0x30, 9}, Bytes("short")}),
         "the block 30h at offset 10 runs past the end of the file: it needs 10 bytes after its "
         "ID, 6 are left"},
        {"length cut", Joined({Signature(), {0x4B, 0x10, 0x00}}),
         "the block 4Bh at offset 10 runs past the end of the file: it needs 4 bytes after its "
         "ID, 2 are left"},
        {"fields cut", Joined({Signature(), {0x4B, 4, 0, 0, 0, 1, 2, 3, 4}}),
         "the MSX block at offset 10 is too short for its timing fields"},
        {"header with no data", Joined({Signature(), msx}),
         "BASIC file 1 \"GAME  \" has a header block but no data block"},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(ReadTsx, std::span<const uint8_t>(c.bytes)), c.refusal) << c.what;
}

// Where each file's last block ends in `written`, which ends with the files' MSX blocks.
std::vector<size_t> MsxFileEnds(const TapeContents& tape, const std::vector<uint8_t>& written) {
    constexpr size_t kMsxBlockFields = 17;  // the ID, the length and the timing ahead of the data
    size_t blockBytes = 0;
    for (const TapeFile& file : tape.Files) {
        for (const auto& block : TapeBlocksOf(file)) blockBytes += kMsxBlockFields + block.size();
    }
    std::vector<size_t> ends;
    size_t at = written.size() - blockBytes;
    for (const TapeFile& file : tape.Files) {
        for (const auto& block : TapeBlocksOf(file)) at += kMsxBlockFields + block.size();
        ends.push_back(at);
    }
    return ends;
}

// Wherever a file is cut, it is read or refused, never read past its end, and the files
// before the cut come out whole.
TEST(TsxContainer, EveryCutIsReadOrRefused) {
    const TapeContents tape = FourFiles();
    const std::vector<uint8_t> written = WriteTsx(tape, 1200);
    ExpectEveryCutReadOrRefused(ReadTsx, written, MsxFileEnds(tape, written));
}

}  // namespace
