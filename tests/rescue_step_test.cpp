// The rescue step after the reading: the log of each file and of its damage and mending, the
// files written into the folder as unpack writes them, tape.cas and tape.tsx, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/cas_container.h"
#include "container/containers.h"
#include "container/tsx_container.h"
#include "core/log_lines.h"
#include "core/markup.h"
#include "rescue/rescue_step.h"
#include "msx_program.h"
#include "rescue_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The rescue's own folder beside a recording, with the system's separator at its end.
std::string FilesFolder(const std::string& recording) {
    return InDirectory(recording + ".files", "");
}

class RescueStepTest : public TempDirTest {
protected:
    RescueOutcome Rescue(const std::vector<Take>& takes, bool replace = false,
                         std::string directory = "") {
        RescueRequest request;
        for (const Take& take : takes) {
            if (request.Recordings.empty() || request.Recordings.back() != take.Recording) {
                request.Recordings.push_back(take.Recording);
            }
        }
        request.Directory = std::move(directory);
        request.Replace = replace;
        Report = RecordingReport();
        return RescueTakes(request, takes, Report);
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& line : Report.Lines()) lines.push_back(StripMarkup(line));
        return lines;
    }
    std::vector<std::string> WarningLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : Report.Lines()) {
            if (IsWarningLine(line)) lines.push_back(StripMarkup(line));
        }
        return lines;
    }
    RecordingReport Report;
};

TEST_F(RescueStepTest, WritesEveryFileAsUnpackDoesAndTheWholeTape) {
    const std::string recording = Path("GAME.wav");
    RescueOutcome outcome = Rescue({MakeTake(recording, TapeBlocks(FourFiles(), 2400))});
    ASSERT_EQ(outcome.Result, RescueResult::Clean) << testing::PrintToString(Lines());
    const std::string folder = FilesFolder(recording);
    EXPECT_EQ(outcome.Directory, folder);
    EXPECT_EQ(DirEntries(folder),
              (std::set<std::string>{"01-GAME.CAS", "01-GAME.BAS", "02-README.TXT",
                                     "03-LOADER.BIN", "04-CUSTOM.DAT", "tape.cas", "tape.tsx"}));
    ASSERT_EQ(outcome.Paths.size(), 4u);
    EXPECT_EQ(outcome.Paths[0], (std::vector<std::string>{folder + "01-GAME.CAS",
                                                          folder + "01-GAME.BAS"}));
    EXPECT_EQ(outcome.Paths[2], std::vector<std::string>{folder + "03-LOADER.BIN"});

    // tape.cas holds the tape's files; unpacked, it gives the same native files.
    std::vector<std::string> warnings;
    ExpectSameFiles(ReadCas(ReadFileBytes(folder + "tape.cas"), warnings), FourFiles());
    NullReport silent;
    fs::create_directory(Path("unpacked"));
    ASSERT_TRUE(UnpackTape(folder + "tape.cas", Path("unpacked"), false, silent));
    for (auto [rescued, unpacked] : std::vector<std::pair<std::string, std::string>>{
             {"01-GAME.CAS", "GAME.CAS"}, {"01-GAME.BAS", "GAME.BAS"},
             {"02-README.TXT", "README.TXT"}, {"03-LOADER.BIN", "LOADER.BIN"},
             {"04-CUSTOM.DAT", "CUSTOM.DAT"}}) {
        EXPECT_EQ(ReadFileBytes(folder + rescued), ReadFileBytes(Path("unpacked/" + unpacked)))
            << rescued;
    }
    // tape.tsx holds them too, each block with the timing measured: 2400 baud, the leaders'
    // lengths, the silence after each block.
    TapeContents tsx = ReadTsx(ReadFileBytes(folder + "tape.tsx"), warnings);
    ExpectSameFiles(tsx, FourFiles());
    const BlockPlace& header = tsx.Files[1].Blocks.at(0);
    ASSERT_TRUE(header.Timing);
    EXPECT_EQ(TsxBaud(*header.Timing), 2400);
    EXPECT_EQ(header.Timing->PilotCount, 2 * 2400 * 4);
    EXPECT_EQ(header.Timing->PauseMs, 1000);
    EXPECT_EQ(tsx.Files[1].Blocks.at(1).Timing->PilotCount, 2400 * 2);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_TRUE(WarningLines().empty()) << WarningLines().front();
}

// Two channels of one recording: the left one's times, the damage that neither read, what
// the right one mended, and yellow lines for damage.
TEST_F(RescueStepTest, LogsEachFileItsDamageAndItsMending) {
    TapeContents tape = FourFiles();
    tape.Files.pop_back();
    std::vector<RescuedBlock> left = TapeBlocks(tape), right = TapeBlocks(tape, 1200, 2.0);
    Damage(left[3], 40, 'x', FrameDamageKind::UnclearBit);  // README: mended from the right
    for (size_t offset : {41, 42, 43}) {                     // lost in both
        Damage(left[3], offset, 'x', FrameDamageKind::UnclearBit);
        Damage(right[3], offset, 'y');
    }
    Damage(left[5], 12, 'L', FrameDamageKind::BadStartBit);  // LOADER's name, lost in both
    Damage(right[5], 12, 'O');
    Damage(left[6], 1, 0xD0);                                // its load address, mended
    const std::string recording = Path("TAPE.wav");
    RescueOutcome outcome =
        Rescue({MakeTake(recording, left, 0, 2), MakeTake(recording, right, 1, 2)});
    EXPECT_EQ(outcome.Result, RescueResult::Damaged);
    const std::string leftTake = recording + ", left", rightTake = recording + ", right";
    auto time = [&](size_t block, size_t offset) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", FrameTime(left[block], offset));
        return std::string(text);
    };
    auto span = [&](size_t first, size_t last) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f s to %.2f s", left[first].Start - 2.0,
                      left[last].End);
        return std::string(text) + " in " + leftTake;
    };
    std::vector<std::string> expected = {
        "■ Rescue tape " + recording,
        "■ " + leftTake + ": 7 blocks found",
        "■ " + rightTake + ": 7 blocks found",
        "■ BASIC file 1 \"GAME  \": no damage; 16 bytes on tape at 1200 baud, " + span(0, 1),
        "■ text file 2 \"README\": 3 damaged frames; 300 bytes at 1200 baud, " + span(2, 4),
        "■ text file 2 \"README\", bytes 41 to 43 at " + time(3, 41) + " to " + time(3, 43) +
            " s: a bit that could not be told",
        "■ text file 2 \"README\": 1 frame mended from " + rightTake + ": byte 40",
        "■ machine-code file 3 \"LOLDER\": 1 damaged frame; 5 bytes at 1200 baud, C000h to "
        "C004h, exec C003h, " + span(5, 6),
        "■ machine-code file 3 \"LOLDER\", header byte 12 at " + time(5, 12) +
            " s: bad start bit",
        "■ machine-code file 3 \"LOLDER\": 1 frame mended from " + rightTake + ": address byte 1",
        "■ Writing the files into " + FilesFolder(recording),
        "■ Wrote 01-GAME.CAS (10 bytes) and 01-GAME.BAS (12 bytes)",
    };
    for (const std::string& line :
         BulletLines("Read " + FilesFolder(recording) +
                     "01-GAME.CAS as Korvet BASIC: its lines are linked from &H7FF9 and every "
                     "token is defined")) {
        expected.push_back(StripMarkup(line));
    }
    for (std::string line : std::initializer_list<std::string>{
        "■ Wrote 02-README.TXT (300 bytes)",
        "■ Wrote 03-LOLDER.BIN (12 bytes)",
        "■ Wrote tape.cas and tape.tsx with 3 files",
        "■ Rescued 3 files from " + recording +
            ", 2 of them damaged (4 frames); 2 frames mended from other takes"}) {
        expected.push_back(line);
    }
    EXPECT_EQ(Lines(), expected);
    // The sizes that the lines give are the files'.
    const std::pair<const char*, uintmax_t> sizes[] = {
        {"01-GAME.CAS", 10}, {"01-GAME.BAS", 12}, {"02-README.TXT", 300}, {"03-LOLDER.BIN", 12}};
    for (const auto& [name, size] : sizes) {
        EXPECT_EQ(std::filesystem::file_size(FilesFolder(recording) + name), size) << name;
    }
    const std::vector<std::string> yellow = {expected[4], expected[5], expected[7], expected[8],
                                             expected.back()};
    EXPECT_EQ(WarningLines(), yellow);
}

// Nothing that exists is replaced without leave, and nothing at all is written then; a
// recording is never an output.
TEST_F(RescueStepTest, ExistingFilesStayUnlessReplacing) {
    const std::string recording = Path("GAME.wav");
    const std::vector<Take> takes = {MakeTake(recording, TapeBlocks(FourFiles()))};
    for (std::string existing : {"03-LOADER.BIN", "tape.tsx"}) {
        SCOPED_TRACE(existing);
        fs::remove_all(Path("out"));
        fs::create_directory(Path("out"));
        WriteFileText(Path("out/" + existing), "mine");
        RescueOutcome outcome = Rescue(takes, false, Path("out"));
        EXPECT_EQ(outcome.Result, RescueResult::Failed);
        EXPECT_EQ(DirEntries(Path("out")), std::set<std::string>{existing});
        EXPECT_EQ(ReadFileText(Path("out/" + existing)), "mine");
        ASSERT_FALSE(Report.Lines().empty());
        EXPECT_TRUE(IsFailureLine(Report.Lines().back()));
        EXPECT_EQ(StripMarkup(Report.Lines().back()),
                  "■ Cannot rescue " + recording + ": " + InDirectory(Path("out"), existing) +
                      " exists already; nothing was written (--force replaces existing files)");

        outcome = Rescue(takes, true, Path("out/"));
        EXPECT_EQ(outcome.Result, RescueResult::Clean);
        EXPECT_EQ(DirEntries(Path("out")).size(), 7u);
        EXPECT_NE(ReadFileText(Path("out/" + existing)), "mine");
    }
    // A recording named as an output is refused before anything is written.
    fs::remove_all(Path("out"));
    fs::create_directory(Path("out"));
    WriteFileText(Path("out/tape.cas"), "a recording");
    RescueOutcome outcome =
        Rescue({MakeTake(Path("out/tape.cas"), TapeBlocks(FourFiles()))}, true, Path("out"));
    EXPECT_EQ(outcome.Result, RescueResult::Failed);
    EXPECT_EQ(ReadFileText(Path("out/tape.cas")), "a recording");
    EXPECT_EQ(DirEntries(Path("out")).size(), 1u);
    EXPECT_NE(Report.Lines().back().find("is the same file"), std::string::npos);
}

TEST_F(RescueStepTest, NothingFoundWritesNothing) {
    const std::string recording = Path("HISS.wav");
    RescueOutcome outcome = Rescue({MakeTake(recording, {})});
    EXPECT_EQ(outcome.Result, RescueResult::NothingFound);
    EXPECT_TRUE(outcome.Files.empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "■ Rescue tape " + recording, "■ " + recording + ": 0 blocks found",
                           "■ No file was found on the tape in " + recording}));
    EXPECT_TRUE(IsFailureLine(Report.Lines().back()));
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

// A header without data, machine code cut short, a block of bytes of its own: every file is
// kept, each gap is a warning, and the containers hold every file that has data.
TEST_F(RescueStepTest, FilesThatLackSomethingAreKeptAndSaidSo) {
    TapeContents tape;
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "LOST  ", {}));
    tape.Files.push_back(MakeBinary("CODE  ", 0x9000, 0x9000, PatternBytes(100)));
    tape.Files.push_back(MakeFile(TapeFileKind::Custom, "", {1, 2, 3}));
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    blocks.erase(blocks.begin() + 1);
    Cut(blocks[2], 46);
    const std::string recording = Path("WORN.wav");
    RescueOutcome outcome = Rescue({MakeTake(recording, blocks)});
    ASSERT_EQ(outcome.Result, RescueResult::Damaged) << testing::PrintToString(Lines());
    ASSERT_EQ(outcome.Paths.size(), 3u);
    EXPECT_TRUE(outcome.Paths[0].empty());
    const std::string folder = FilesFolder(recording);
    EXPECT_EQ(DirEntries(folder), (std::set<std::string>{"02-CODE.BIN", "03-CUSTOM.DAT",
                                                         "tape.cas", "tape.tsx"}));
    char header[32], cut[32], span[64];
    std::snprintf(header, sizeof header, "%.3f", blocks[0].End);
    std::snprintf(cut, sizeof cut, "%.3f", blocks[2].End);
    std::snprintf(span, sizeof span, "%.2f s to %.2f s", blocks[1].Start - 2.0, blocks[2].End);
    EXPECT_EQ(WarningLines(),
              (std::vector<std::string>{
                  "■ BASIC file 1 \"LOST  \": a header block without its data block, nothing is "
                  "written for it; at 1200 baud, 0.50 s to 2.65 s",
                  // Its first byte is missing, at the header's end.
                  "■ BASIC file 1 \"LOST  \", byte 0 at " + std::string(header) + " s: cut by a dropout",
                  // Each byte that machine code lacks is damage, at the time of the cut.
                  "■ machine-code file 2 \"CODE  \": 60 damaged frames; 100 bytes at 1200 baud, "
                  "9000h to 9063h, exec 9000h, " + std::string(span),
                  "■ machine-code file 2 \"CODE  \", bytes 40 to 99 at " + std::string(cut) +
                      " s: cut by a dropout",
                  "■ machine-code file 2 \"CODE  \": its data block ends after 40 of its 100 "
                  "bytes; the rest is written as zeros",
                  "■ Rescued 3 files from " + recording + ", 2 of them damaged (61 frames)"}));
    std::vector<std::string> warnings;
    TapeContents written = ReadCas(ReadFileBytes(folder + "tape.cas"), warnings);
    ASSERT_EQ(written.Files.size(), 2u);
    std::vector<uint8_t> code = PatternBytes(40);
    code.resize(100, 0);
    EXPECT_EQ(written.Files[0].Data, code);
}

TEST_F(RescueStepTest, ABasicListingIsInTheDialectFound) {
    TapeContents tape;
    msx::Bytes image = msx::Image({{10, "PRINT \"HI\""}, {20, "GOTO 10"}}, false);
    tape.Files.push_back(MakeFile(TapeFileKind::Basic, "HELLO ", image));
    const std::string recording = Path("MSX.wav");
    RescueOutcome outcome = Rescue({MakeTake(recording, TapeBlocks(tape))});
    ASSERT_EQ(outcome.Result, RescueResult::Clean);
    const std::string folder = FilesFolder(recording);
    EXPECT_EQ(ReadFileText(folder + "01-HELLO.BAS"), "10 PRINT \"HI\"\r\n20 GOTO 10\r\n\x1A");
    // The image runs to its end link, as unpack writes it.
    EXPECT_EQ(ReadFileBytes(folder + "01-HELLO.CAS"),
              std::vector<uint8_t>(image.begin(), image.end() - 7));
    std::vector<std::string> lines = Lines();
    auto wrote = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("■ Wrote 01");
    });
    ASSERT_NE(wrote, lines.end());
    EXPECT_EQ(*wrote, "■ Wrote 01-HELLO.CAS (23 bytes) and 01-HELLO.BAS (28 bytes)");
    ASSERT_NE(wrote + 1, lines.end());
    EXPECT_TRUE(wrote[1].starts_with("■ Read " + folder + "01-HELLO.CAS as MSX BASIC:"))
        << wrote[1];
}

// Echoes of print-through are passed over in one line after the takes'; a block that its
// header turned away is a file of its own, and both say so.
TEST_F(RescueStepTest, EchoesArePassedOverAndATurnedAwayBlockStandsApart) {
    TapeContents tape = FourFiles();
    tape.Files.resize(3);
    std::vector<RescuedBlock> blocks = TapeBlocks(tape);
    for (RescuedBlock& block : blocks) block.Level = 0.1;
    for (size_t header : {5, 2, 0}) {  // GAME's, README's and LOADER's headers, from the back
        RescuedBlock echo = blocks[header];
        echo.Start += 0.7;
        echo.End += 0.7;
        echo.Level = 0.1 / 31.6;  // 30 dB below
        blocks.insert(blocks.begin() + ptrdiff_t(header) + 1, echo);
    }
    // GAME's data block far behind its header.
    for (size_t i = 2; i < blocks.size(); ++i) {
        blocks[i].Start += 40;
        blocks[i].End += 40;
    }
    const std::string recording = Path("ECHO.wav");
    RescueOutcome outcome = Rescue({MakeTake(recording, blocks)});
    ASSERT_EQ(outcome.Files.size(), 4u);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "■ Passed over 3 echoes of blocks, 30 dB below them: print-through");
    EXPECT_TRUE(outcome.Files[0].NoData);
    EXPECT_TRUE(outcome.Files[1].NoHeader);
    char start[16], end[16], leader[16];
    std::snprintf(start, sizeof start, "%.2f", blocks[2].Start);
    std::snprintf(end, sizeof end, "%.2f", blocks[2].End);
    std::snprintf(leader, sizeof leader, "%.2f", blocks[2].Start - blocks[2].LeaderSeconds);
    std::vector<std::string> warnings = WarningLines();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "■ BASIC file 1 \"GAME  \": the block after it, at " +
                            std::string(start) + " s, stands as a file of its own: it begins 41.00 s after the "
                            "header"),
              warnings.end())
        << testing::PrintToString(warnings);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "■ custom block 2: a data block without its header, its kind and name "
                        "not known; 16 bytes at 1200 baud, " + std::string(leader) + " s to " +
                        end + " s"),
              warnings.end())
        << testing::PrintToString(warnings);
}

}  // namespace
