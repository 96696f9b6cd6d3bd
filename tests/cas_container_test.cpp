// The .cas container: the strict form written, the lenient one read, and the refusals.
#include <gtest/gtest.h>

#include "container/cas_container.h"
#include "core/step_frame.h"
#include "container_support.h"

namespace {

const std::vector<uint8_t> kMarker(kCasMarker.begin(), kCasMarker.end());

// The strict form, laid out here on its own: for every block of every file the marker at
// an offset divisible by 8, the block, zero bytes up to the next multiple of 8.
std::vector<uint8_t> StrictLayout(const TapeContents& tape) {
    std::vector<uint8_t> bytes;
    auto put = [&](const std::vector<uint8_t>& block) {
        EXPECT_EQ(bytes.size() % 8, 0u);
        bytes.insert(bytes.end(), kMarker.begin(), kMarker.end());
        bytes.insert(bytes.end(), block.begin(), block.end());
        while (bytes.size() % 8 != 0) bytes.push_back(0);
    };
    for (const TapeFile& file : tape.Files) {
        for (const auto& block : TapeBlocksOf(file)) put(block);
    }
    return bytes;
}

// Where each file is whole in the strict form: a block runs up to the next marker, so a file
// ends with the marker after it, the last one with the container.
std::vector<size_t> StrictFileEnds(const TapeContents& tape) {
    std::vector<size_t> ends;
    size_t at = 0;
    for (const TapeFile& file : tape.Files) {
        if (!ends.empty()) ends.back() = at + kMarker.size();
        for (const auto& block : TapeBlocksOf(file)) {
            at = (at + kMarker.size() + block.size() + 7) / 8 * 8;
        }
        ends.push_back(at);
    }
    return ends;
}

TapeContents Read(const std::vector<uint8_t>& bytes, std::vector<std::string>& warnings) {
    return ReadCas(bytes, warnings);
}

TEST(CasContainer, WritesTheStrictFormAndReadsItBack) {
    TapeContents odd;  // blocks of sizes that need padding
    odd.Files.push_back(MakeFile(TapeFileKind::Basic, "B     ", {1, 2, 3, 0, 0, 0, 0}));
    odd.Files.push_back(MakeFile(TapeFileKind::Custom, "", {0x1F, 0xA6, 0xDE}));
    odd.Files.push_back(MakeBinary("C     ", 0xD000, 0xD000, {0xC9}));
    odd.Files.push_back(MakeFile(TapeFileKind::Text, "T     ", Bytes(std::string(256, 'x'))));
    const TapeContents tapes[] = {FourFiles(), odd};
    for (const TapeContents& tape : tapes) {
        std::vector<uint8_t> written = WriteCas(tape);
        EXPECT_EQ(written, StrictLayout(tape));
        EXPECT_TRUE(std::equal(kMarker.begin(), kMarker.end(), written.begin()));
        EXPECT_EQ(written.size() % 8, 0u);
        std::vector<std::string> warnings;
        TapeContents read = Read(written, warnings);
        EXPECT_EQ(warnings, std::vector<std::string>{});
        if (&tape == &tapes[1]) continue;  // padding lengthens its BASIC and custom block
        ExpectSameFiles(read, tape);
    }
}

TEST(CasContainer, PaddingIsKeptInBlocksWithoutLength) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "B     ", {1, 2, 3, 0, 0, 0, 0}));
    tape.Files.push_back(MakeFile(TapeFileKind::Custom, "", {0x1F, 0xA6, 0xDE}));
    std::vector<std::string> warnings;
    TapeContents read = Read(WriteCas(tape), warnings);
    ASSERT_EQ(read.Files.size(), 2u);
    EXPECT_EQ(read.Files[0].Data, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(read.Files[1].Data, (std::vector<uint8_t>{0x1F, 0xA6, 0xDE, 0, 0, 0, 0, 0}));
    std::vector<uint64_t> offsets;
    for (const TapeFile& file : read.Files) {
        for (const BlockPlace& place : file.Blocks) offsets.push_back(place.Offset);
    }
    EXPECT_EQ(offsets, (std::vector<uint64_t>{0, 24, 40}));
}

TEST(CasContainer, ReadsTheLenientFormWithWarnings) {
    const std::vector<uint8_t> header = HeaderBytes(0xD0, "CODE  ");
    const std::vector<uint8_t> code = {0x00, 0x90, 0x01, 0x90, 0x00, 0x90, 0xC3, 0xC9};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"data before the first marker",
         Joined({{0xAA, 0xBB, 0xCC}, kMarker, header, kMarker, code}),
         {"3 bytes before the first block marker are ignored",
          "2 block markers are off the 8-byte grid, the first at offset 3"}},
        {"one byte before it",
         Joined({{0xAA}, kMarker, header, kMarker, code}),
         {"1 byte before the first block marker is ignored",
          "2 block markers are off the 8-byte grid, the first at offset 1"}},
        {"no padding",
         Joined({kMarker, {5, 5, 5}, kMarker, header, kMarker, code}),
         {"2 block markers are off the 8-byte grid, the first at offset 11"}},
        {"one marker off the grid",
         Joined({kMarker, header, {0}, kMarker, code}),
         {"the block marker at offset 25 is off the 8-byte grid"}},
        {"empty blocks",
         Joined({kMarker, kMarker, header, kMarker, code, kMarker}),
         {"the empty block at offset 0 is ignored", "the empty block at offset 48 is ignored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> warnings;
        TapeContents tape = Read(c.bytes, warnings);
        EXPECT_EQ(warnings, c.warnings);
        ASSERT_FALSE(tape.Files.empty());
        const TapeFile& file = tape.Files.back();
        EXPECT_EQ(file.Kind, TapeFileKind::Binary);
        EXPECT_EQ(file.Name, "CODE  ");
        EXPECT_EQ(file.Data, (std::vector<uint8_t>{0xC3, 0xC9}));
    }
}

TEST(CasContainer, RefusesWithTheReason) {
    const std::vector<uint8_t> written = WriteCas(FourFiles());
    auto cut = [&](size_t length) {
        return std::vector<uint8_t>(written.begin(), written.begin() + ptrdiff_t(length));
    };
    // Offsets: BASIC header 0, its data 24; text header 48, data 72 and 336; machine code
    // header 600, data 624; custom block 648.
    struct Case { const char* what; std::vector<uint8_t> bytes; std::string refusal; };
    const Case cases[] = {
        {"no marker", Bytes("\x01\x80\x0A\x00 not a container"),
         "it holds no block marker 1F A6 DE BA CC 13 7D 74"},
        {"cut in a header", cut(48 + 8 + 12),
         "the container is truncated: the header block of file 2 holds 12 of its 16 bytes"},
        {"cut after a header", cut(72),
         "text file 2 \"README\" has a header block but no data block"},
        {"cut in the text", cut(336),
         "the container is truncated: text file 2 \"README\" ends without its end mark 1Ah"},
        {"cut in the machine code", cut(624 + 8 + 8),
         "the container is truncated: machine-code file 3 \"LOADER\" needs 5 bytes from C000h to "
         "C004h, its data block holds 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(RefusalOf(ReadCas, std::span<const uint8_t>(c.bytes)), c.refusal) << c.what;
}

// Wherever a container is cut, it is read or refused, never read past its end, and the files
// before the cut come out whole.
TEST(CasContainer, EveryCutIsReadOrRefused) {
    const TapeContents tape = FourFiles();
    ExpectEveryCutReadOrRefused(ReadCas, WriteCas(tape), StrictFileEnds(tape));
}

}  // namespace
