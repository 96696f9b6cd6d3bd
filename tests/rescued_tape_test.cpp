// The files of a rescued tape put together from the blocks of its takes: the layout of each
// kind, where a damaged frame stands in its file, what a file lacks, and the blocks of several
// takes lined up and mended frame by frame.
#include <gtest/gtest.h>

#include <functional>

#include "rescue/damage_text.h"
#include "rescue/rescued_tape.h"
#include "rescue_support.h"

namespace {

TapeContents FilesOf(const std::vector<RescuedFile>& files) {
    TapeContents tape;
    for (const RescuedFile& file : files) tape.Files.push_back(file.File);
    return tape;
}

// The blocks of FourFiles(): GAME's header and data, README's header and two data blocks,
// LOADER's header and data, the custom block.
enum : size_t { kGameHeader, kGameData, kReadmeHeader, kReadme1, kReadme2, kLoaderHeader,
                kLoaderData, kCustom };

TEST(RescuedTape, OneCleanTakeGivesEveryFileAsTheContainersHoldIt) {
    const std::vector<RescuedBlock> blocks = TapeBlocks(FourFiles(), 2400);
    std::vector<RescuedBlock> withEmpty = blocks;
    withEmpty.insert(withEmpty.begin() + kReadmeHeader, RescuedBlock());  // a leader alone
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", withEmpty)});
    ExpectSameFiles(FilesOf(files), FourFiles());
    ASSERT_EQ(files.size(), 4u);
    for (const RescuedFile& file : files) {
        EXPECT_FALSE(file.Damaged());
        EXPECT_TRUE(file.Mended.empty());
        EXPECT_TRUE(file.Notes.empty()) << file.Notes.front();
        EXPECT_EQ(file.Baud, 2400);
        EXPECT_EQ(file.Take, 0u);
    }
    // From the start of its first leader to the end of its last block.
    EXPECT_DOUBLE_EQ(files[0].Start, 0.5);
    EXPECT_DOUBLE_EQ(files[0].End, blocks[kGameData].End);
    EXPECT_DOUBLE_EQ(files[1].Start, blocks[kReadmeHeader].Start - 2.0);
    EXPECT_DOUBLE_EQ(files[1].End, blocks[kReadme2].End);
    EXPECT_EQ(files[0].HeaderBaud, 2400);
    EXPECT_EQ(files[3].HeaderBaud, 0);
    EXPECT_EQ(files[0].File.Blocks.at(1).Timing->PauseMs, 1000);  // up to README's leader
    // Each block with its timing: the leader, the rate, the silence after it.
    ASSERT_EQ(files[1].File.Blocks.size(), 3u);
    const BlockPlace& header = files[1].File.Blocks[0];
    EXPECT_TRUE(header.Header);
    EXPECT_EQ(header.Size, 16u);
    ASSERT_TRUE(header.Timing);
    EXPECT_EQ(header.Timing->PilotCount, 2 * 2400 * 4);
    EXPECT_EQ(header.Timing->PauseMs, 1000);
    EXPECT_EQ(header.Timing->ZeroPulse, 729);  // 3.5 MHz / 4800
    EXPECT_FALSE(files[1].File.Blocks[2].Header);
    EXPECT_EQ(files[1].File.Blocks[2].Timing->PilotCount, 2400 * 2);
}

TEST(RescuedTape, DamageStandsAtItsPlaceInTheFile) {
    struct Case {
        size_t Block, InBlock;
        size_t File;
        int64_t Offset;
        std::string Place;
    };
    const Case cases[] = {
        {kGameHeader, 12, 0, -4, "header byte 12"},  // the name's third byte
        {kGameData, 3, 0, 3, "byte 3"},
        {kReadme2, 10, 1, 266, "byte 266"},
        {kLoaderHeader, 0, 2, -22, "header byte 0"},  // a type byte
        {kLoaderData, 2, 2, -4, "address byte 2"},    // the end address
        {kLoaderData, 7, 2, 1, "byte 1"},
        {kCustom, 5, 3, 5, "byte 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Place);
        std::vector<RescuedBlock> blocks = TapeBlocks(FourFiles());
        RescuedBlock& block = blocks[c.Block];
        // Read right, but doubtful: the file stays as it is, with one damaged frame.
        Damage(block, c.InBlock, block.Bytes[c.InBlock], FrameDamageKind::UnclearBit);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ExpectSameFiles(FilesOf(files), FourFiles());
        ASSERT_EQ(files.size(), 4u);
        for (size_t f = 0; f < files.size(); ++f) {
            EXPECT_EQ(files[f].Damage.size(), f == c.File ? 1u : 0u) << "file " << f + 1;
        }
        const FrameDamageAt& damage = files[c.File].Damage.at(0);
        EXPECT_EQ(damage.Offset, c.Offset);
        EXPECT_DOUBLE_EQ(damage.Time, FrameTime(block, c.InBlock));
        EXPECT_EQ(damage.Kind, FrameDamageKind::UnclearBit);
        EXPECT_EQ(FramePlaceText(files[c.File], damage.Offset), c.Place);
    }
}

TEST(RescuedTape, AHeaderIsKnownByItsCleanTypeBytes) {
    struct Case {
        std::string What;
        std::vector<size_t> Doubtful;  // type bytes read as 00h, doubtful
        std::vector<size_t> Wrong;     // type bytes read cleanly as 00h
        bool Header;
    };
    const Case cases[] = {
        {"one doubtful type byte", {0}, {}, true},
        {"five doubtful", {1, 3, 5, 7, 9}, {}, true},
        {"six doubtful", {0, 1, 3, 5, 7, 9}, {}, false},
        {"one clean but wrong", {}, {4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TapeContents tape;
        tape.Files.push_back(MakeFile(TapeFileKind::Basic, "GAME  ", {1, 2, 0, 0, 0}));
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        for (size_t i : c.Doubtful) Damage(blocks[0], i, 0x00);
        for (size_t i : c.Wrong) blocks[0].Bytes[i] = 0x00;
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), c.Header ? 1u : 2u);
        EXPECT_EQ(files[0].File.Kind, c.Header ? TapeFileKind::Basic : TapeFileKind::Custom);
        if (c.Header) {
            EXPECT_EQ(files[0].File.Name, "GAME  ");
        }
    }
}

// What a file lacks is kept and said: a header with no data block, machine code cut short,
// a text without its end mark.
TEST(RescuedTape, AFileKeepsWhatItHasAndSaysWhatItLacks) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "LOST  ", {}));
    tape.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)));
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "NOTES ", Bytes(std::string(300, 'n'))));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    blocks.erase(blocks.begin() + 1);  // LOST's data block
    Cut(blocks[2], 46);                // CODE: its addresses and 40 bytes
    // NOTES: its first block shorter than a text block, with no word of a cut, and no
    // block with the end mark after it.
    blocks[4].Bytes.resize(200);
    blocks.pop_back();

    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].NoData);
    EXPECT_TRUE(files[0].Damaged());
    EXPECT_EQ(files[0].File.Name, "LOST  ");
    EXPECT_TRUE(files[0].File.Data.empty());

    const RescuedFile& code = files[1];
    EXPECT_EQ(code.File.Start, 0x9000);
    EXPECT_EQ(code.File.End, 0x9063);
    std::vector<uint8_t> expected = PatternBytes(40);
    expected.resize(100, 0);
    EXPECT_EQ(code.File.Data, expected);
    // Machine code knows its length: each byte written as zero is named.
    ASSERT_EQ(code.Damage.size(), 60u);
    for (size_t i = 0; i < code.Damage.size(); ++i) {
        EXPECT_EQ(code.Damage[i].Offset, int64_t(40 + i));
        EXPECT_EQ(code.Damage[i].Kind, FrameDamageKind::Dropout);
    }
    EXPECT_EQ(code.Notes, std::vector<std::string>{
                              "its data block ends after 40 of its 100 bytes; the rest is "
                              "written as zeros"});

    const RescuedFile& notes = files[2];
    EXPECT_EQ(notes.File.Data, Bytes(std::string(200, 'n')));
    ASSERT_EQ(notes.Damage.size(), 1u);
    EXPECT_EQ(notes.Damage[0].Offset, 200);
    EXPECT_EQ(notes.Damage[0].Kind, FrameDamageKind::Dropout);
    EXPECT_EQ(notes.Notes, std::vector<std::string>{
                               "its text has no end mark 1Ah; it ends with its last block"});
}

TEST(RescuedTape, ADoubtfulEndMarkAmidATextIsText) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "NOTES ", Bytes(std::string(100, 'n'))));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    Damage(blocks[1], 10, 0x1A);
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
    ASSERT_EQ(files.size(), 1u);
    std::string text(100, 'n');
    text[10] = '\x1A';
    EXPECT_EQ(files[0].File.Data, Bytes(text));
    EXPECT_EQ(files[0].Damage.size(), 1u);
    EXPECT_TRUE(files[0].Notes.empty());
}

TEST(RescuedTape, EachFrameComesFromATakeThatReadItCleanly) {
    std::vector<RescuedBlock> a = TapeBlocks(FourFiles(), 1200, 0.5);
    std::vector<RescuedBlock> b = TapeBlocks(FourFiles(), 1200, 3.0);
    Damage(a[kReadme1], 20, 'X');   // B reads it
    Damage(b[kReadme1], 30, 'Y');   // A reads it
    Damage(a[kGameData], 3, 0x55);  // neither reads it: A's reading stays
    Damage(b[kGameData], 3, 0x66, FrameDamageKind::BadStartBit);
    Damage(a[kLoaderHeader], 11, 'Q');  // the name
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", a), MakeTake("B.wav", b)});
    ASSERT_EQ(files.size(), 4u);

    TapeContents expected = FourFiles();
    expected.Files[0].Data[3] = 0x55;
    ExpectSameFiles(FilesOf(files), expected);
    ASSERT_EQ(files[0].Damage.size(), 1u);
    EXPECT_EQ(files[0].Damage[0].Offset, 3);
    EXPECT_EQ(files[0].Damage[0].Take, 0u);
    EXPECT_EQ(files[0].Damage[0].Kind, FrameDamageKind::BadStopBit);
    EXPECT_TRUE(files[0].Mended.empty());

    EXPECT_TRUE(files[1].Damage.empty());
    ASSERT_EQ(files[1].Mended.size(), 1u);
    EXPECT_EQ(files[1].Mended[0].Offset, 20);
    EXPECT_EQ(files[1].Mended[0].From, 1u);
    EXPECT_DOUBLE_EQ(files[1].Mended[0].Time, FrameTime(a[kReadme1], 20));  // where A lost it

    ASSERT_EQ(files[2].Mended.size(), 1u);
    EXPECT_EQ(files[2].Mended[0].Offset, -11);  // header byte 11 of machine code
    EXPECT_EQ(files[2].File.Name, "LOADER");
    for (const RescuedFile& file : files) EXPECT_EQ(file.Take, 0u);
}

// The blocks of a take recorded `later` seconds on, its tape running `speed` times as fast.
std::vector<RescuedBlock> Moved(std::vector<RescuedBlock> blocks, double later, double speed) {
    for (RescuedBlock& block : blocks) {
        block.Start = block.Start / speed + later;
        block.End = block.End / speed + later;
        block.LeaderSeconds /= speed;
        block.Baud *= speed;
        for (FrameDamage& damage : block.Damage) damage.Time = damage.Time / speed + later;
    }
    return blocks;
}

// A take that starts late, one that ends early, one that misses a block, each recorded from
// another place of the tape and some at another speed: each block of the tape is found once,
// in its place.
TEST(RescuedTape, TakesThatHoldDifferentPartsOfTheTapeAreLinedUp) {
    const std::vector<RescuedBlock> all = TapeBlocks(FourFiles());
    std::vector<RescuedBlock> early(all.begin(), all.begin() + kCustom);  // no custom block
    std::vector<RescuedBlock> late(all.begin() + kReadmeHeader, all.end());
    std::vector<RescuedBlock> gappy = all;
    gappy.erase(gappy.begin() + kReadme1);
    for (const auto& order : {std::vector{early, late}, std::vector{late, early},
                              std::vector{gappy, late, early},
                              std::vector{Moved(late, -20, 1.04), early},
                              std::vector{early, Moved(gappy, 7.5, 0.97), Moved(late, 3, 1)}}) {
        std::vector<Take> takes;
        for (const auto& blocks : order) takes.push_back(MakeTake("T.wav", blocks));
        std::vector<RescuedFile> files = RescueFiles(takes);
        ExpectSameFiles(FilesOf(files), FourFiles());
        for (const RescuedFile& file : files) {
            EXPECT_FALSE(file.Damaged());
            EXPECT_TRUE(file.Mended.empty());
        }
    }
}

// A block that two takes read is one block, however differently they read it: the take that
// lost its first frame, the take whose frames are doubtful throughout, the take that read
// many frames wrongly but cleanly.
TEST(RescuedTape, ABlockReadByTwoTakesIsOneBlock) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "NOTES ", Bytes(std::string(600, 'n'))));
    for (size_t i = 0; i < 600; ++i) tape.Files[0].Data[i] = uint8_t('A' + i * 7 % 26);
    struct Case {
        std::string What;
        std::function<void(RescuedBlock&)> Harm;  // to B's second data block
        std::vector<int64_t> Damaged;             // offsets in the file
    };
    const Case cases[] = {
        {"its first frame lost",
         [](RescuedBlock& b) {
             b.Bytes.erase(b.Bytes.begin());
             b.Start += 11 / b.Baud;
         },
         {}},
        {"its first two frames lost, its last doubtful",
         [](RescuedBlock& b) {
             b.Bytes.erase(b.Bytes.begin(), b.Bytes.begin() + 2);
             b.Start += 22 / b.Baud;
             Damage(b, 253, 0);
         },
         {}},
        {"every frame doubtful",
         [](RescuedBlock& b) {
             for (size_t i = 0; i < b.Bytes.size(); ++i) Damage(b, i, uint8_t(i));
         },
         {256 + 105}},  // where neither read it cleanly
        {"twenty frames wrong but clean",
         [](RescuedBlock& b) {
             for (size_t i = 0; i < 200; i += 10) b.Bytes[i] ^= 0x40;
         },
         {256, 266, 276, 286, 296, 306, 316, 326, 336, 346, 356, 366, 376, 386, 396, 406, 416,
          426, 436, 446}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> a = TapeBlocks(tape), b = TapeBlocks(tape, 1200, 4.0);
        c.Harm(b[2]);
        Damage(a[2], 105, 'x');  // mended from B, where B read it
        for (const auto& order : {std::vector{a, b}, std::vector{b, a}}) {
            std::vector<RescuedFile> files =
                RescueFiles({MakeTake("A.wav", order[0]), MakeTake("B.wav", order[1])});
            ASSERT_EQ(files.size(), 1u);
            std::vector<int64_t> damaged;
            for (const FrameDamageAt& d : files[0].Damage) damaged.push_back(d.Offset);
            EXPECT_EQ(damaged, c.Damaged);
            // Right wherever it is not called damaged.
            std::vector<uint8_t> data = files[0].File.Data;
            ASSERT_EQ(data.size(), tape.Files[0].Data.size());
            for (int64_t offset : damaged) data[size_t(offset)] = tape.Files[0].Data[size_t(offset)];
            EXPECT_EQ(data, tape.Files[0].Data);
        }
    }
}

// The same file twice on one tape stays two files; each is mended from its own copy in the
// other take.
TEST(RescuedTape, AFileRecordedTwiceIsTwoFiles) {
    TapeContents tape;
    TapeFile game = MakeFile(TapeFileKind::Basic, "GAME  ", PatternBytes(40));
    tape.Files = {game, game};
    std::vector<RescuedBlock> a = TapeBlocks(tape), b = TapeBlocks(tape, 1200, 7.0);
    Damage(a[3], 5, 0);
    Damage(b[1], 9, 0);
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", a), MakeTake("B.wav", b)});
    ExpectSameFiles(FilesOf(files), tape);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].Mended.empty());
    ASSERT_EQ(files[1].Mended.size(), 1u);
    EXPECT_EQ(files[1].Mended[0].Offset, 5);
    // B's damage in the first copy is no concern: A read that frame cleanly.
    EXPECT_FALSE(files[0].Damaged());
}

TEST(RescuedTape, ABlockCutInOneTakeIsFinishedFromAnother) {
    TapeContents tape;
    tape.Files.push_back(MakeBinary("CODE  ", 0xA000, 0xA000, PatternBytes(50)));
    std::vector<RescuedBlock> a = TapeBlocks(tape), b = TapeBlocks(tape, 1200, 4.0);
    Cut(a[1], 20);
    Damage(b[1], 30, 0xEE);  // A never read it, and B's reading is doubtful
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", a), MakeTake("B.wav", b)});
    ASSERT_EQ(files.size(), 1u);
    std::vector<uint8_t> expected = PatternBytes(50);
    expected[24] = 0xEE;
    EXPECT_EQ(files[0].File.Data, expected);
    ASSERT_EQ(files[0].Damage.size(), 1u);
    EXPECT_EQ(files[0].Damage[0].Offset, 24);
    EXPECT_EQ(files[0].Damage[0].Take, 1u);
    EXPECT_EQ(files[0].Mended.size(), 56u - 20 - 1);  // the frames from the cut on, but one
    EXPECT_EQ(files[0].Mended.front().Offset, 14);     // the cut, at block byte 20
    EXPECT_DOUBLE_EQ(files[0].Mended.front().Time, a[1].End);  // where A lost the signal
    EXPECT_TRUE(files[0].Notes.empty());
}

// Two takes that read a block at one place of the tape differently: where both read a frame
// cleanly and differ, neither vouches for it, and the frame is damage; a block of another
// length there is another block, and stays apart.
TEST(RescuedTape, TakesThatReadAPlaceDifferentlyAreNotMixed) {
    TapeContents first, second;
    first.Files.push_back(MakeFile(TapeFileKind::Basic, "GAME  ", PatternBytes(30)));
    std::vector<uint8_t> other = PatternBytes(30);
    other[7] ^= 0xFF;
    second.Files.push_back(MakeFile(TapeFileKind::Basic, "GAME  ", other));
    std::vector<RescuedFile> files =
        RescueFiles({MakeTake("A.wav", TapeBlocks(first)), MakeTake("B.wav", TapeBlocks(second))});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].File.Data, PatternBytes(30));  // the first take's reading
    ASSERT_EQ(files[0].Damage.size(), 1u);
    EXPECT_EQ(files[0].Damage[0].Offset, 7);
    EXPECT_EQ(files[0].Damage[0].Take, 0u);
    EXPECT_DOUBLE_EQ(files[0].Damage[0].Time, FrameTime(TapeBlocks(first)[1], 7));

    other.resize(40, 0x33);
    second.Files[0].Data = other;
    files = RescueFiles({MakeTake("A.wav", TapeBlocks(first)), MakeTake("B.wav", TapeBlocks(second))});
    // The header is the same block in both; the data blocks differ and stay apart, so the
    // second has no header of its own.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].File.Data, PatternBytes(30));
    EXPECT_FALSE(files[0].Damaged());
    EXPECT_EQ(files[1].File.Kind, TapeFileKind::Custom);
    EXPECT_EQ(files[1].File.Data, other);
}

TEST(RescuedTape, AHeaderAtOneRateAndItsDataAtAnother) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "T     ", Bytes("hello")));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape, 1200);
    blocks[1].Baud = 2400;
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].HeaderBaud, 1200);
    EXPECT_EQ(files[0].Baud, 2400);
}

}  // namespace
