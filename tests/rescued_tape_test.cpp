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

// A header is known by half of its type bytes read cleanly as one; a clean one that reads
// otherwise makes its kind doubtful, and is damage.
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
        {"one clean but wrong", {}, {4}, true},
        {"two clean but wrong, three doubtful", {0, 1, 2}, {5, 9}, true},
        {"five clean but wrong", {}, {0, 2, 4, 6, 8}, true},
        {"six clean but wrong", {}, {0, 1, 2, 4, 6, 8}, false},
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
        if (!c.Header) {
            // Doubtful type bytes may hide a header: neither its block nor the data after it
            // knows its kind and name. Type bytes read cleanly otherwise make a custom block.
            for (const RescuedFile& file : files) EXPECT_EQ(file.NoHeader, !c.Doubtful.empty());
            continue;
        }
        EXPECT_EQ(files[0].File.Name, "GAME  ");
        // Every type byte that is not D3h is damage, at its place in the header.
        std::vector<int64_t> damaged;
        for (const FrameDamageAt& d : files[0].Damage) damaged.push_back(d.Offset);
        std::vector<int64_t> expected;
        for (size_t i = 0; i < 10; ++i) {
            if (std::count(c.Doubtful.begin(), c.Doubtful.end(), i) +
                    std::count(c.Wrong.begin(), c.Wrong.end(), i) > 0) {
                expected.push_back(int64_t(i) - 16);
            }
        }
        EXPECT_EQ(damaged, expected);
        const std::vector<std::string> notes =
            c.Wrong.empty() ? std::vector<std::string>{}
                            : std::vector<std::string>{
                                  "its kind is doubtful: " + std::to_string(c.Wrong.size()) +
                                  " of its ten type bytes " +
                                  (c.Wrong.size() == 1 ? "reads" : "read") +
                                  " otherwise than D3h"};
        EXPECT_EQ(files[0].Notes, notes);
        for (const FrameDamageAt& d : files[0].Damage) {
            const bool wrong = std::count(c.Wrong.begin(), c.Wrong.end(), size_t(d.Offset + 16));
            EXPECT_EQ(d.Kind == FrameDamageKind::OutOfLayout, wrong) << d.Offset;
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
    // Its first byte is missing, at the time of the cut.
    ASSERT_EQ(files[0].Damage.size(), 1u);
    EXPECT_EQ(files[0].Damage[0].Offset, 0);
    EXPECT_EQ(files[0].Damage[0].Kind, FrameDamageKind::Dropout);
    EXPECT_DOUBLE_EQ(files[0].Damage[0].Time, blocks[0].End);

    const RescuedFile& code = files[1];
    EXPECT_EQ(code.File.Start, 0x9000);
    EXPECT_EQ(code.File.End, 0x9063);
    std::vector<uint8_t> expected = PatternBytes(40);
    expected.resize(100, 0);
    EXPECT_EQ(code.File.Data, expected);
    // Each byte it lacks, at the time of the cut.
    ASSERT_EQ(code.Damage.size(), 60u);
    for (size_t i = 0; i < code.Damage.size(); ++i) {
        EXPECT_EQ(code.Damage[i].Offset, int64_t(40 + i));
        EXPECT_EQ(code.Damage[i].Kind, FrameDamageKind::Dropout);
        EXPECT_DOUBLE_EQ(code.Damage[i].Time, blocks[2].End);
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

// A header cut inside its name: its name is filled up with blanks, and each byte it lacks
// is damage at the time of the cut, ahead of BASIC's data and of machine code's addresses.
TEST(RescuedTape, AHeaderCutInItsNameNamesEachByteItLacks) {
    struct Case {
        TapeFile File;
        std::vector<int64_t> Damaged;
    };
    const Case cases[] = {
        {MakeFile(TapeFileKind::Basic, "GAME  ", {1, 2, 0, 0, 0}), {-3, -2, -1}},
        {MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(10)), {-9, -8, -7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File.Name);
        TapeContents tape;
        tape.Files.push_back(c.File);
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        blocks[0].Bytes.resize(13);
        blocks[0].End = FrameTime(blocks[0], 13);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].File.Name, c.File.Name.substr(0, 3) + "   ");
        std::vector<int64_t> offsets;
        for (const FrameDamageAt& damage : files[0].Damage) {
            offsets.push_back(damage.Offset);
            EXPECT_DOUBLE_EQ(damage.Time, blocks[0].End);
        }
        EXPECT_EQ(offsets, c.Damaged);
    }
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

// The 1Ah bytes that pad a text's last block behind its end mark are not the text: their
// damage is not the file's, and a file read right is not damaged. A doubtful end mark may be
// a byte of the text read as the mark: the text's length is in doubt there.
TEST(RescuedTape, DamageInATextsPaddingIsNotTheFilesButADoubtfulEndMarkIs) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "NOTES ", Bytes("ABC")));
    struct Case {
        std::vector<size_t> Doubted;  // in the data block
        std::vector<int64_t> Damaged;
    };
    const Case cases[] = {
        {{100, 256}, {}},  // padding, and the end mark after the block's 256 bytes
        {{3}, {3}},        // the end mark itself
        {{3, 100}, {3}},
    };
    for (const Case& c : cases) {
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        for (size_t at : c.Doubted) Damage(blocks[1], at, 0x1A);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].File.Data, Bytes("ABC"));
        std::vector<int64_t> damaged;
        for (const FrameDamageAt& at : files[0].Damage) damaged.push_back(at.Offset);
        EXPECT_EQ(damaged, c.Damaged) << "doubted at " << c.Doubted.front();
        EXPECT_EQ(files[0].Damaged(), !c.Damaged.empty());
    }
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
    EXPECT_EQ(files[1].Mended[0].In, 0u);                                    // in A's seconds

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

// Each file keeps where each take read it, in that take's own seconds: a file that one take
// alone read, one that both read, one that only the second take read (and whose times are its).
TEST(RescuedTape, EachTakeKeepsWhereItReadAFile) {
    const std::vector<RescuedBlock> all = TapeBlocks(FourFiles());
    const std::vector<RescuedBlock> early(all.begin(), all.begin() + kCustom);
    const std::vector<RescuedBlock> late =
        Moved(std::vector<RescuedBlock>(all.begin() + kReadmeHeader, all.end()), 7.5, 0.97);
    const std::vector<RescuedFile> files =
        RescueFiles({MakeTake("A.wav", early), MakeTake("B.wav", late)});
    ASSERT_EQ(files.size(), 4u);
    auto from = [](const RescuedBlock& block) { return block.Start - block.LeaderSeconds; };
    struct Case {
        size_t File;
        std::vector<TakeReading> Readings;
    };
    // late's blocks start from README's header.
    const size_t lateHeader = 0, lateReadme2 = kReadme2 - kReadmeHeader,
                 lateCustom = kCustom - kReadmeHeader;
    const Case cases[] = {
        {0, {{0, from(all[kGameHeader]), all[kGameData].End}}},
        {1,
         {{0, from(all[kReadmeHeader]), all[kReadme2].End},
          {1, from(late[lateHeader]), late[lateReadme2].End}}},
        {3, {{1, from(late[lateCustom]), late[lateCustom].End}}},
    };
    for (const Case& c : cases) {
        const RescuedFile& file = files[c.File];
        ASSERT_EQ(file.Readings.size(), c.Readings.size()) << c.File;
        for (size_t r = 0; r < c.Readings.size(); ++r) {
            EXPECT_EQ(file.Readings[r].Take, c.Readings[r].Take) << c.File;
            EXPECT_NEAR(file.Readings[r].Start, c.Readings[r].Start, 1e-9) << c.File;
            EXPECT_NEAR(file.Readings[r].End, c.Readings[r].End, 1e-9) << c.File;
        }
    }
    EXPECT_EQ(files[3].Take, 1u);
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
    EXPECT_EQ(files[0].Mended.front().In, 0u);
    // Past the cut A told nothing of the frames: where they would have stood in A.
    EXPECT_EQ(files[0].Mended.back().In, 0u);
    EXPECT_DOUBLE_EQ(files[0].Mended.back().Time, FrameTime(a[1], 55));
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

namespace {

// The offsets of a file's damage.
std::vector<int64_t> DamagedOffsets(const RescuedFile& file) {
    std::vector<int64_t> offsets;
    for (const FrameDamageAt& damage : file.Damage) offsets.push_back(damage.Offset);
    return offsets;
}

std::vector<int64_t> OffsetsFrom(int64_t first, int64_t end) {
    std::vector<int64_t> offsets;
    for (int64_t offset = first; offset < end; ++offset) offsets.push_back(offset);
    return offsets;
}

// The block read up to `size` bytes, its time up to there: it lost its last frames.
void ShortenTo(RescuedBlock& block, size_t size) {
    block.Bytes.resize(size);
    block.End = FrameTime(block, size);
}

// A text of 600 bytes in three blocks, the last with its end marks.
TapeContents LongText() {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Text, "NOTES ", PatternBytes(600)));
    for (uint8_t& byte : tape.Files[0].Data) byte = static_cast<uint8_t>('a' + byte % 26);
    return tape;
}

// A BASIC program of four lines, 35 bytes with its end link and padding.
TapeContents FourLineProgram() {
    const std::vector<uint8_t> program = {
        0x09, 0x80, 0x0A, 0x00, 0x91, ' ', '1', 0x00,       // 8001h: 10 PRINT 1
        0x12, 0x80, 0x14, 0x00, 0x91, ' ', '2', '2', 0x00,  // 8009h: 20 PRINT 22
        0x1A, 0x80, 0x1E, 0x00, 0x91, ' ', '3', 0x00,       // 8012h: 30 PRINT 3
        0x20, 0x80, 0x28, 0x00, 0x81, 0x00,                 // 801Ah: 40 END
        0x00, 0x00, 0x00, 0x00, 0x00};
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "GAME  ", program));
    return tape;
}

// A text's blocks are 256 bytes: one of another length lost or gained frames, and every byte
// from its first damaged frame to its end is damage, the missing ones among them; the text
// goes on from 256, so the bytes after it stand where they stood on tape.
TEST(RescuedTape, ATextBlockOfAnotherLengthIsDamageFromItsFirstDamagedFrame) {
    struct Case {
        std::string What;
        std::function<void(std::vector<RescuedBlock>&)> Harm;
        std::vector<int64_t> Damaged;
        size_t Missing;  // written as zeros
        std::string Note;
    };
    const Case cases[] = {
        {"a gap of half a second: 166 frames lost",
         [](std::vector<RescuedBlock>& b) {
             b[1].Bytes.resize(90);
             Damage(b[1], 85, 'x', FrameDamageKind::Dropout);
         },
         OffsetsFrom(85, 256), 166,
         "its data block 1 holds 90 of its 256 bytes: bytes 85 to 255 are damage, the 166 "
         "missing written as zeros"},
        {"a frame gained",
         [](std::vector<RescuedBlock>& b) {
             b[2].Bytes.insert(b[2].Bytes.begin() + 100, 'x');
             b[2].Damage.push_back(
                 {100, FrameTime(b[2], 100), FrameDamageKind::BadStartBit, nullptr});
         },
         OffsetsFrom(356, 512), 0,
         "its data block 2 holds 257 of its 256 bytes: bytes 356 to 511 are damage"},
        {"a frame lost ahead of the end mark",
         [](std::vector<RescuedBlock>& b) {
             b[3].Bytes.erase(b[3].Bytes.begin() + 10);
             Damage(b[3], 10, b[3].Bytes[10], FrameDamageKind::UnclearBit);
         },
         OffsetsFrom(522, 600), 1,
         "its data block 3 holds 256 of its 256 bytes: bytes 522 to 599 are damage, the 1 "
         "missing written as zeros"},
        {"damage among the end marks only", [](std::vector<RescuedBlock>& b) {
             Damage(b[3], 200, 0x1A);
         }, {}, 0, ""},
        // A last block of 256 with no end mark after it, read cleanly, lacks nothing.
        {"a last block without the extra end mark",
         [](std::vector<RescuedBlock>& b) {
             b[3].Bytes.pop_back();
             b[3].End = FrameTime(b[3], 256);
         },
         {}, 0, ""},
        // Where a block's bytes fill its time, what it lacks is at its end; where its time
        // holds a frame more, one went inside, and where is not known.
        {"the last two frames of a block amid the text lost",
         [](std::vector<RescuedBlock>& b) { ShortenTo(b[2], 254); }, OffsetsFrom(510, 512), 2,
         "its data block 2 holds 254 of its 256 bytes: bytes 510 to 511 are damage, the 2 "
         "missing written as zeros"},
        {"a frame lost inside a block amid the text, none damaged",
         [](std::vector<RescuedBlock>& b) { b[2].Bytes.erase(b[2].Bytes.begin() + 100); },
         OffsetsFrom(256, 512), 1,
         "its data block 2 holds 255 of its 256 bytes: bytes 256 to 511 are damage, the 1 "
         "missing written as zeros"},
        {"the last block's last two end marks lost",
         [](std::vector<RescuedBlock>& b) { ShortenTo(b[3], 255); }, {}, 0, ""},
        {"a frame lost inside a last block of 256, none damaged",
         [](std::vector<RescuedBlock>& b) { b[3].Bytes.erase(b[3].Bytes.begin() + 10); },
         OffsetsFrom(512, 600), 1,
         "its data block 3 holds 256 of its 256 bytes: bytes 512 to 599 are damage, the 1 "
         "missing written as zeros"},
    };
    const TapeContents tape = LongText();
    const std::vector<uint8_t>& text = tape.Files[0].Data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        c.Harm(blocks);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        const RescuedFile& file = files[0];
        ASSERT_EQ(file.File.Data.size(), text.size());
        EXPECT_EQ(DamagedOffsets(file), c.Damaged);
        // Every byte off the damage is the tape's; the missing ones are zeros.
        size_t zeros = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool damaged = std::count(c.Damaged.begin(), c.Damaged.end(), int64_t(i)) > 0;
            if (!damaged) {
                EXPECT_EQ(file.File.Data[i], text[i]) << "byte " << i;
            }
            zeros += damaged && file.File.Data[i] == 0;
        }
        EXPECT_EQ(zeros, c.Missing);
        EXPECT_EQ(file.Notes, c.Note.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{c.Note});
    }
}

// Machine code knows its length: each byte it lacks is damage, and a frame lost ahead of
// them puts the bytes after it out of place; damage past its end address is not the file's.
TEST(RescuedTape, MachineCodeCountsWhatItLacksAndOnlyWhatItHolds) {
    TapeContents tape;
    tape.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)));
    {
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        blocks[1].Bytes.erase(blocks[1].Bytes.begin() + 26);  // image byte 20 lost
        Damage(blocks[1], 26, blocks[1].Bytes[26], FrameDamageKind::BadStopBit);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(DamagedOffsets(files[0]), OffsetsFrom(20, 100));
        EXPECT_EQ(files[0].Damage.back().Kind, FrameDamageKind::Dropout);
        EXPECT_EQ(files[0].Damage[1].Kind, FrameDamageKind::OutOfLayout);
    }
    {
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        for (uint8_t byte : {0x00, 0x00}) blocks[1].Bytes.push_back(byte);  // noise past its end
        Damage(blocks[1], 106, 0x00);
        Damage(blocks[1], 107, 0x00);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_FALSE(files[0].Damaged());
    }
}

// Machine code short of frames lacks them at its end when its bytes fill its time: only
// those are damage, at the time of the cut; when its time holds a frame more, one went inside
// and its bytes may all be out of place. Each byte it lacks is an entry, its addresses' too.
TEST(RescuedTape, MachineCodeShortOfFramesLacksThemWhereItsTimeSays) {
    TapeContents tape;
    tape.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)));
    struct Case {
        std::string What;
        std::function<void(RescuedBlock&)> Harm;
        std::vector<int64_t> Damaged;
        std::vector<std::string> Notes;
    };
    const Case cases[] = {
        {"its last three frames lost", [](RescuedBlock& b) { ShortenTo(b, 103); },
         OffsetsFrom(97, 100),
         {"its data block ends after 97 of its 100 bytes; the rest is written as zeros"}},
        {"a frame lost inside, none damaged",
         [](RescuedBlock& b) { b.Bytes.erase(b.Bytes.begin() + 50); }, OffsetsFrom(0, 100),
         {"its block holds 99 of the 100 bytes its addresses give: bytes 0 to 98 are out of "
          "place",
          "its data block ends after 99 of its 100 bytes; the rest is written as zeros"}},
        {"cut inside its addresses", [](RescuedBlock& b) { Cut(b, 4); }, OffsetsFrom(-2, 100),
         {"its data block holds 4 bytes, too short for its three addresses; the missing ones "
          "are 0",
          "its data block ends after 0 of its 100 bytes; the rest is written as zeros"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        c.Harm(blocks[1]);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        const RescuedFile& file = files[0];
        ASSERT_EQ(file.File.Data.size(), 100u);
        EXPECT_EQ(DamagedOffsets(file), c.Damaged);
        EXPECT_EQ(file.Notes, c.Notes);
        // The bytes it lacks stand at the time of the cut.
        const size_t held = blocks[1].Bytes.size() > 6 ? blocks[1].Bytes.size() - 6 : 0;
        for (const FrameDamageAt& damage : file.Damage) {
            if (damage.Offset < int64_t(held)) continue;
            EXPECT_EQ(damage.Kind, FrameDamageKind::Dropout) << damage.Offset;
            EXPECT_DOUBLE_EQ(damage.Time, blocks[1].End) << damage.Offset;
        }
    }
}

// A block the recording's end cut lacks its frames past the end: its bytes stay in place, and
// only the frames it lacks and those the reading doubted are damage, though its time tells
// nothing (a codec moved it by half a frame). One cut where the signal went, or whose time
// holds a frame more (one went inside), is out of place from its first damaged frame on.
TEST(RescuedTape, ABlockCutByTheRecordingsEndKeepsItsBytesInPlace) {
    const TapeContents basic = FourLineProgram();
    TapeContents code;
    code.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)));
    const TapeContents text = LongText();
    enum class CutBy { RecordingsEnd, SignalsGoing };
    struct Case {
        std::string What;
        const TapeContents& Tape;
        size_t Block;     // the last, cut
        size_t CutAt;     // its bytes kept
        size_t Doubted;   // a frame the reading doubted
        size_t LostAt;    // a frame lost inside, its time holding it; CutAt for none
        CutBy By;
        std::vector<int64_t> Damaged;
    };
    const Case cases[] = {
        {"text, the recording's end", text, 3, 255, 50, 255, CutBy::RecordingsEnd, {562}},
        {"text, the signal's going", text, 3, 255, 50, 255, CutBy::SignalsGoing,
         OffsetsFrom(562, 602)},
        {"text, the recording's end, a frame lost inside", text, 3, 255, 50, 60,
         CutBy::RecordingsEnd, OffsetsFrom(562, 602)},
        {"machine code, the recording's end", code, 1, 103, 46, 103, CutBy::RecordingsEnd,
         {40, 97, 98, 99}},
        {"machine code, the signal's going", code, 1, 103, 46, 103, CutBy::SignalsGoing,
         OffsetsFrom(40, 100)},
        {"machine code, the recording's end, a frame lost inside", code, 1, 103, 46, 60,
         CutBy::RecordingsEnd, OffsetsFrom(40, 100)},
        {"BASIC, the recording's end", basic, 1, 28, 10, 28, CutBy::RecordingsEnd, {10, 28}},
        {"BASIC, the recording's end, a frame lost inside", basic, 1, 28, 10, 26,
         CutBy::RecordingsEnd, {10, 25, 26, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> blocks = TapeBlocks(c.Tape);
        RescuedBlock& block = blocks[c.Block];
        Damage(block, c.Doubted, block.Bytes[c.Doubted], FrameDamageKind::UnclearBit);
        // Half a frame more than its bytes: a time that tells nothing.
        block.End = FrameTime(block, c.CutAt) + 5.5 / block.Baud;
        if (c.LostAt < c.CutAt) {
            block.Bytes.erase(block.Bytes.begin() + ptrdiff_t(c.LostAt));
            block.End = FrameTime(block, c.CutAt);
        }
        block.Bytes.resize(c.CutAt - (c.LostAt < c.CutAt));
        block.Damage.push_back(
            {block.Bytes.size(), block.End, FrameDamageKind::Dropout, nullptr});
        block.CutByRecordingsEnd = c.By == CutBy::RecordingsEnd;
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(DamagedOffsets(files[0]), c.Damaged);
    }
}

// A header's data block follows it closely and is laid out for its kind; otherwise the
// header is one without its data, and the block a file of its own that says so.
TEST(RescuedTape, AHeaderTakesOnlyANearBlockLaidOutForItsKind) {
    TapeContents basic;
    basic.Files.push_back(MakeFile(TapeFileKind::Basic, "PROG  ", {}));
    const std::vector<RescuedBlock> header = TapeBlocks(basic);
    const std::vector<RescuedBlock> text = TapeBlocks(LongText());
    struct Case {
        std::string What;
        double Late;  // seconds later than the encoders' gap
        std::string Why;
    };
    const Case cases[] = {
        {"a text block 40 s later", 40.0, "it begins 41.00 s after the header"},
        {"a text block right after", 0.0, "it is not laid out as BASIC data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> blocks = {header[0], text[1]};
        blocks[1].Start = blocks[0].End + 1.0 + blocks[1].LeaderSeconds + c.Late;
        blocks[1].End = blocks[1].Start + 256 * 11 / 1200.0;
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 2u);
        EXPECT_TRUE(files[0].NoData);
        EXPECT_EQ(files[0].File.Name, "PROG  ");
        char start[16];
        std::snprintf(start, sizeof start, "%.2f s", blocks[1].Start);
        EXPECT_EQ(files[0].Notes, std::vector<std::string>{"the block after it, at " +
                                                           std::string(start) +
                                                           ", stands as a file of its own: " +
                                                           c.Why});
        EXPECT_EQ(files[1].File.Kind, TapeFileKind::Custom);
        EXPECT_TRUE(files[1].NoHeader);
        EXPECT_TRUE(files[1].Damaged());
        EXPECT_EQ(files[1].File.Data, text[1].Bytes);
    }
}

// A text block lost amid a text leaves a silence as long as it and its leader: the text ends
// there, its end gone, and the blocks after stand apart.
TEST(RescuedTape, ATextBlockLostAmidATextEndsItThere) {
    std::vector<RescuedBlock> blocks = TapeBlocks(LongText());
    blocks.erase(blocks.begin() + 2);
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].File.Data.size(), 256u);
    EXPECT_EQ(DamagedOffsets(files[0]), std::vector<int64_t>{256});  // the cut
    ASSERT_EQ(files[0].Notes.size(), 2u);
    EXPECT_TRUE(files[0].Notes[0].starts_with("a text block may be lost before the block at "))
        << files[0].Notes[0];
    EXPECT_TRUE(files[1].NoHeader);
    EXPECT_EQ(files[1].File.Data, blocks[2].Bytes);
}

// A BASIC image whose links break after its second line lost or gained a frame: from its
// first damaged frame near there to its end it is damage; one whose links run past its block
// lost its end.
TEST(RescuedTape, ABasicImageIsCheckedByItsLinks) {
    const TapeContents tape = FourLineProgram();
    {
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        blocks[1].Bytes.erase(blocks[1].Bytes.begin() + 21);  // in its third line
        Damage(blocks[1], 21, blocks[1].Bytes[21], FrameDamageKind::Dropout);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(DamagedOffsets(files[0]), OffsetsFrom(21, 35));
        EXPECT_EQ(files[0].Notes, std::vector<std::string>{
                                      "the link of its line at byte 17 leads to no line: a "
                                      "frame was lost or gained; bytes 21 to 34 are out of "
                                      "place"});
    }
    {
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        Cut(blocks[1], 28);  // inside its fourth line
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(DamagedOffsets(files[0]), std::vector<int64_t>{28});
        EXPECT_EQ(files[0].Damage[0].Kind, FrameDamageKind::Dropout);
    }
    {
        // A frame lost in its last line, where its links cannot see it: its time holds one
        // more frame than its bytes, and its last line on, with the byte it lacks, is damage.
        std::vector<RescuedBlock> blocks = TapeBlocks(tape);
        blocks[1].Bytes.erase(blocks[1].Bytes.begin() + 29);
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(DamagedOffsets(files[0]), OffsetsFrom(25, 36));
        EXPECT_EQ(files[0].Notes, std::vector<std::string>{
                                      "its block's time holds more frames than its 35 bytes: "
                                      "a frame was lost; bytes 25 to 34 are out of place"});
    }
}

// An echo 30 dB below the block it copies, a fraction of a second after it, is left out and
// counted; a quiet block of its own is kept.
TEST(RescuedTape, EchoesOfPrintThroughAreLeftOut) {
    std::vector<RescuedBlock> blocks = TapeBlocks(FourFiles());
    for (RescuedBlock& block : blocks) block.Level = 0.1;
    std::vector<RescuedBlock> withEchoes;
    for (size_t i = 0; i < blocks.size(); ++i) {
        withEchoes.push_back(blocks[i]);
        if (i == kGameHeader || i == kLoaderHeader) {
            RescuedBlock echo = blocks[i];
            echo.Start += 0.7;
            echo.End += 0.7;
            echo.Level = 0.1 / 31.6;  // 30 dB
            Damage(echo, 3, 0x00);
            withEchoes.push_back(echo);
        }
    }
    withEchoes[kReadme1 + 1].Level = 0.1 / 10;  // 20 dB down, no copy: kept
    PrintThrough echoes;
    std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", withEchoes)}, &echoes);
    ExpectSameFiles(FilesOf(files), FourFiles());
    EXPECT_EQ(echoes.Echoes, 2u);
    EXPECT_NEAR(echoes.Decibels, 30, 0.1);
    for (const RescuedFile& file : files) EXPECT_FALSE(file.Damaged());
}

// An echo after its block, near the noise, may read several dB louder than it is; its leader
// runs on from the block's end, where a block of the tape follows a gap: there it is passed
// over from 20 dB down.
TEST(RescuedTape, AnEchoWhoseLeaderRunsOnFromItsBlockIsPassedOverFromLessFarDown) {
    struct Case {
        std::string What;
        double Silence;  // from the block's end to the echo's leader
        size_t Echoes;
    };
    const Case cases[] = {
        {"its leader runs on from the block's end", 0.004, 1},
        {"three tenths of a second of silence ahead of its leader", 0.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<RescuedBlock> blocks = TapeBlocks(FourFiles());
        for (RescuedBlock& block : blocks) block.Level = 0.1;
        RescuedBlock echo = blocks[kLoaderHeader];
        echo.LeaderSeconds = 0.55;
        echo.Start = blocks[kLoaderHeader].End + c.Silence + echo.LeaderSeconds;
        echo.End = echo.Start + double(echo.Bytes.size()) * 11 / echo.Baud;
        echo.Level = 0.1 / 12.6;  // 22 dB
        blocks.insert(blocks.begin() + kLoaderHeader + 1, echo);
        PrintThrough echoes;
        std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)}, &echoes);
        EXPECT_EQ(echoes.Echoes, c.Echoes);
        if (c.Echoes == 1) {
            ExpectSameFiles(FilesOf(files), FourFiles());
        } else {
            // Kept, it is a second LOADER header: the first has no data.
            ASSERT_EQ(files.size(), 5u);
            EXPECT_TRUE(files[2].NoData);
        }
    }
}

// A header whose data block is gone, before the next file or at the recording's end, of
// every kind: its data lacks its first byte (machine code its first address byte), which is
// damage at the header's end, and the damage of its header stays.
TEST(RescuedTape, AHeaderWithoutItsDataLacksItsFirstByte) {
    struct Case {
        TapeFile File;
        int64_t FirstMissing;
    };
    const Case cases[] = {
        {MakeFile(TapeFileKind::Basic, "PROG  ", {1, 2, 3}), 0},
        {MakeFile(TapeFileKind::Text, "NOTES ", Bytes(std::string(300, 'n'))), 0},
        {MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)), -6},
    };
    for (const Case& c : cases) {
        for (bool atTheEnd : {false, true}) {
            SCOPED_TRACE(std::string(KindText(c.File.Kind)) + (atTheEnd ? " at the end" : " before a file"));
            TapeContents tape;
            tape.Files.push_back(c.File);
            if (!atTheEnd) tape.Files.push_back(MakeFile(TapeFileKind::Basic, "NEXT  ", {1}));
            std::vector<RescuedBlock> blocks = TapeBlocks(tape);
            const size_t header = 0;
            blocks[header].Damage = {{3, blocks[header].Start, FrameDamageKind::UnclearBit, nullptr}};
            // Its data blocks, up to the next header.
            const size_t data = c.File.Kind == TapeFileKind::Text ? 2 : 1;
            blocks.erase(blocks.begin() + 1, blocks.begin() + 1 + ptrdiff_t(data));
            const std::vector<RescuedFile> files = RescueFiles({MakeTake("A.wav", blocks)});
            ASSERT_EQ(files.size(), atTheEnd ? 1u : 2u);
            const RescuedFile& file = files[0];
            EXPECT_TRUE(file.NoData);
            EXPECT_EQ(DamagedOffsets(file), (std::vector<int64_t>{c.FirstMissing - 16 + 3, c.FirstMissing}));
            ASSERT_EQ(file.Damage.size(), 2u);
            EXPECT_EQ(file.Damage[1].Kind, FrameDamageKind::Dropout);
            EXPECT_DOUBLE_EQ(file.Damage[1].Time, blocks[header].End);
        }
    }
}

}  // namespace
