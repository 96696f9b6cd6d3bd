// The tape model: the blocks the containers write for a file, and blocks put together into
// files as the readers find them.
#include <gtest/gtest.h>

#include "container/tape.h"
#include "core/step_frame.h"
#include "container_support.h"

namespace {

FoundBlock Block(std::vector<uint8_t> bytes) {
    FoundBlock block;
    block.Place.Size = bytes.size();
    block.Bytes = std::move(bytes);
    return block;
}

std::vector<uint8_t> BinaryBlock(uint16_t start, uint16_t end, uint16_t exec,
                                 std::vector<uint8_t> image) {
    std::vector<uint8_t> block;
    for (uint16_t address : {start, end, exec}) {
        block.push_back(static_cast<uint8_t>(address & 0xFF));
        block.push_back(static_cast<uint8_t>(address >> 8));
    }
    block.insert(block.end(), image.begin(), image.end());
    return block;
}

TEST(TapeModel, TextBlocksHoldTheEndMark) {
    struct Case { size_t length; size_t blocks; size_t endMarks; };
    const Case cases[] = {
        {0, 1, 256},  // an empty text is one block of end marks
        {1, 1, 255},   {255, 1, 1},
        {256, 2, 256},  // a full last block gets a block of end marks after it
        {257, 2, 255}, {512, 3, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> text(c.length, 't');
        auto blocks = DataBlocksOf(MakeFile(TapeFileKind::Text, "T     ", text));
        ASSERT_EQ(blocks.size(), c.blocks);
        std::vector<uint8_t> all;
        for (const auto& block : blocks) {
            EXPECT_EQ(block.size(), 256u);
            all.insert(all.end(), block.begin(), block.end());
        }
        EXPECT_TRUE(std::equal(text.begin(), text.end(), all.begin()));
        EXPECT_EQ(std::count(all.begin(), all.end(), 0x1A), ptrdiff_t(c.endMarks));
    }
}

TEST(TapeModel, HeaderAndDataBlocksOfEachKind) {
    TapeFile binary = MakeBinary("AB", 0x8000, 0x8010, {1, 2, 3});
    HeaderBlock header = HeaderBlockOf(binary);
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.end()), HeaderBytes(0xD0, "AB    "));
    EXPECT_EQ(DataBlocksOf(binary),
              (std::vector<std::vector<uint8_t>>{{0x00, 0x80, 0x02, 0x80, 0x10, 0x80, 1, 2, 3}}));
    EXPECT_EQ(HeaderBlockOf(MakeFile(TapeFileKind::Basic, "GAME  ", {}))[0], 0xD3);
    EXPECT_EQ(HeaderBlockOf(MakeFile(TapeFileKind::Text, "GAME  ", {}))[9], 0xEA);
    for (TapeFileKind kind : {TapeFileKind::Basic, TapeFileKind::Custom}) {
        EXPECT_EQ(DataBlocksOf(MakeFile(kind, "", {0, 1, 0})),
                  (std::vector<std::vector<uint8_t>>{{0, 1, 0}}));
    }
}

TEST(TapeModel, BlocksBecomeFiles) {
    std::vector<FoundBlock> blocks;
    blocks.push_back(Block({9, 9, 9}));  // a loader's block before any header
    blocks.push_back(Block(HeaderBytes(0xEA, "README")));
    blocks.push_back(Block(Bytes(std::string(256, 'a'))));
    blocks.push_back(
        Block(Bytes("bc\x1A"
                    "filler")));
    blocks.push_back(Block(HeaderBytes(0xD3, "GAME  ")));
    blocks.push_back(Block({1, 2, 0, 0, 0}));
    blocks.push_back(Block({7, 7}));  // after BASIC's one block: custom again
    blocks.push_back(Block(HeaderBytes(0xD0, "CODE  ")));
    blocks.push_back(Block(BinaryBlock(0x9000, 0x9001, 0x9001, {0xAA, 0xBB, 0, 0, 0})));
    std::vector<std::string> warnings;
    TapeContents tape = FilesOfBlocks(std::move(blocks), warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{});  // zeros after the end address are padding
    TapeContents expected;
    expected.Files.push_back(MakeFile(TapeFileKind::Custom, "", {9, 9, 9}));
    expected.Files.push_back(
        MakeFile(TapeFileKind::Text, "README", Bytes(std::string(256, 'a') + "bc")));
    expected.Files.push_back(MakeFile(TapeFileKind::Basic, "GAME  ", {1, 2, 0, 0, 0}));
    expected.Files.push_back(MakeFile(TapeFileKind::Custom, "", {7, 7}));
    expected.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9001, {0xAA, 0xBB}));
    ExpectSameFiles(tape, expected);
    std::vector<size_t> blockCounts;
    for (const TapeFile& file : tape.Files) blockCounts.push_back(file.Blocks.size());
    EXPECT_EQ(blockCounts, (std::vector<size_t>{1, 3, 2, 1, 2}));
    EXPECT_TRUE(tape.Files[1].Blocks[0].Header);
    EXPECT_FALSE(tape.Files[1].Blocks[1].Header);
}

TEST(TapeModel, MendedBlocksAreWarnings) {
    std::vector<FoundBlock> blocks;
    std::vector<uint8_t> header = HeaderBytes(0xEA, "NOTE  ");
    header.push_back(0x33);  // a byte after the name
    blocks.push_back(Block(header));
    blocks.push_back(Block(Bytes("no end mark")));
    blocks.push_back(Block(HeaderBytes(0xD0, "CODE  ")));
    blocks.push_back(Block(BinaryBlock(0x9000, 0x9000, 0x9000, {0xC9, 0x00, 0x12})));
    std::vector<std::string> warnings;
    TapeContents tape = FilesOfBlocks(std::move(blocks), warnings);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "1 byte after the header of text file 1 \"NOTE  \" is ignored",
                            "text file 1 \"NOTE  \" has no end mark 1Ah before the next file; its "
                            "text ends there",
                            "machine-code file 2 \"CODE  \": 2 bytes after its end address "
                            "9000h are dropped",
                        }));
    ASSERT_EQ(tape.Files.size(), 2u);
    EXPECT_EQ(tape.Files[0].Data, Bytes("no end mark"));
    EXPECT_EQ(tape.Files[1].Data, std::vector<uint8_t>{0xC9});
}

TEST(TapeModel, RefusalsNameTheFileAndTheReason) {
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> blocks;
        const char* refusal;
    };
    const Case cases[] = {
        {"header at the end",
         {HeaderBytes(0xD3, "GAME  ")},
         "BASIC file 1 \"GAME  \" has a header block but no data block"},
        {"header before a header",
         {HeaderBytes(0xD0, "A     "), HeaderBytes(0xEA, "B     "), {1}},
         "machine-code file 1 \"A     \" has a header block but no data block"},
        {"cut header",
         {{1}, {0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 0xEA, 'A'}},
         "the container is truncated: the header block of file 2 holds 11 of its 16 bytes"},
        {"text without its end",
         {HeaderBytes(0xEA, "T     "), std::vector<uint8_t>(256, 't')},
         "the container is truncated: text file 1 \"T     \" ends without its end mark 1Ah"},
        {"addresses cut",
         {HeaderBytes(0xD0, "C     "), {0x00, 0x90, 0x00, 0x90}},
         "the container is truncated: machine-code file 1 \"C     \" has a data block of 4 bytes, "
         "too short for its three addresses"},
        {"image cut",
         {HeaderBytes(0xD0, "C     "), BinaryBlock(0x9000, 0x91FF, 0x9000, {1, 2})},
         "the container is truncated: machine-code file 1 \"C     \" needs 512 bytes from 9000h "
         "to 91FFh, its data block holds 2"},
        {"end below start",
         {HeaderBytes(0xD0, "C     "), BinaryBlock(0x9000, 0x8FFF, 0x9000, {1})},
         "machine-code file 1 \"C     \": its end address 8FFFh lies below its start address "
         "9000h"},
    };
    for (const Case& c : cases) {
        std::vector<FoundBlock> blocks;
        for (const auto& bytes : c.blocks) blocks.push_back(Block(bytes));
        EXPECT_EQ(RefusalOf(FilesOfBlocks, std::move(blocks)), c.refusal) << c.what;
    }
}

TEST(TapeModel, TenEqualTypeBytesOfAnotherValueAreNoHeader) {
    std::vector<FoundBlock> blocks;
    blocks.push_back(Block(HeaderBytes(0x00, "ZEROS ")));
    blocks.push_back(Block({0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0x00}));
    std::vector<std::string> warnings;
    TapeContents tape = FilesOfBlocks(std::move(blocks), warnings);
    ASSERT_EQ(tape.Files.size(), 2u);
    EXPECT_EQ(tape.Files[0].Kind, TapeFileKind::Custom);
    EXPECT_EQ(tape.Files[1].Kind, TapeFileKind::Custom);
}

}  // namespace
