// tapirex-cli's decoding commands, run as a shell runs them on recordings that the
// encoders made.
#include <gtest/gtest.h>

#include "core/names.h"
#include "cli_fixture.h"
#include "encode/encoders.h"

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class CliDecodeTest : public CliFixture {
protected:
    // The recording of `source` saved as `sourceName`, made by the encoder.
    void Record(bool (*encode)(std::string_view, StepNames&, StepReport&),
                const std::string& sourceName, const Bytes& source) {
        WriteFileBytes(Path(sourceName), source);
        StepNames names;
        RecordingReport report;
        ASSERT_TRUE(encode(Path(sourceName), names, report));
    }
};

TEST_F(CliDecodeTest, DecodeWritesTheFileOfTheTape) {
    const Bytes image = PatternBytes(100);
    Record(EncodeBinaryFile, "PROG.COM", image);
    ProcessRun run = Run({"decode", "PROG.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    Lines lines = LinesOf(run.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "■ Open file PROG.RAW for recode");
    EXPECT_TRUE(Contains(lines, "■ Found MSX binary file PROG  ")) << run.Out;
    EXPECT_EQ(lines.back(), "■ BIN file PROG.BIN create succesfully!!!");
    EXPECT_EQ(ReadFileBytes(Path("PROG.BIN")), image);
    EXPECT_EQ(DirEntries(Dir), (std::set<std::string>{"PROG.BIN", "PROG.COM", "PROG.MSR",
                                                      "PROG.RAW", "PROG.TX1", "PROG.TX2"}));
}

// A tape of three files: decode writes the first, as it always did, and says what reads the rest.
TEST_F(CliDecodeTest, DecodeOfATapeOfSeveralFilesPointsToTheRescue) {
    WriteFileBytes(Path("ONE.TXT"), Bytes(300, 'a'));
    WriteFileBytes(Path("TWO.COM"), PatternBytes(40));
    WriteFileBytes(Path("THREE.TXT"), Bytes(20, 'c'));
    ASSERT_EQ(Run({"pack", "-o", "TAPE.cas", "ONE.TXT", "TWO.COM", "THREE.TXT"}).ExitCode, 0);
    ASSERT_EQ(Run({"encode", "TAPE.cas", "-o", "TAPE.RAW"}).ExitCode, 0);
    ProcessRun run = Run({"decode", "TAPE.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    Lines lines = LinesOf(run.Out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "■ TXT file TAPE.TXT create succesfully!!!");
    EXPECT_EQ(lines.back(),
              "■ TAPE.TX2 holds 2 more files after this one; tapirex-cli rescue reads them all");
    EXPECT_EQ(ReadFileBytes(Path("TAPE.TXT")), Bytes(300, 'a'));
}

// The tape name goes on the tape in code page 866, so the decoder shows the name again.
TEST_F(CliDecodeTest, ANonAsciiTapeNameComesBack) {
    Record(EncodeBinaryFile, "\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430.COM",
           PatternBytes(10));  // Программа
    ProcessRun run = Run({"decode", "\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(Contains(LinesOf(run.Out),
                         "■ Found MSX binary file \u041F\u0440\u043E\u0433\u0440\u0430"))
        << run.Out;
}

// Each step alone on the current file, each reading what the one before it wrote.
TEST_F(CliDecodeTest, OneStepEach) {
    Bytes text = PatternBytes(300);
    std::replace(text.begin(), text.end(), uint8_t{0x1A}, uint8_t{' '});
    Record(EncodeTextFile, "NOTE.TXT", text);
    std::filesystem::remove(Path("NOTE.TXT"));
    struct Case { const char* command; const char* firstLine; const char* written; };
    const Case cases[] = {
        {"recode", "■ Open file NOTE.RAW for recode", "NOTE.MSR"},
        {"phase1", "■ Process phase 1 file NOTE.MSR decode", "NOTE.TX1"},
        {"phase2", "■ Process phase 2 file NOTE.TX1", "NOTE.TX2"},
        {"extract", "■ Open file NOTE.TX2 for reading", "NOTE.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto before = DirEntries(Dir);
        ProcessRun run = Run({c.command, "NOTE.RAW"});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        Lines lines = LinesOf(run.Out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.firstLine);
        before.insert(c.written);
        EXPECT_EQ(DirEntries(Dir), before);
    }
    EXPECT_EQ(ReadFileBytes(Path("NOTE.TXT")), text);
}

TEST_F(CliDecodeTest, ExtractOfAnUnknownTypeExtractsNothing) {
    std::string tx2(50, '1');
    for (int i = 0; i < 16; ++i) tx2 += "00100001011";  // the byte 0x42 ten times, name "BBBBBB"
    tx2 += std::string(20, '1') + "00000000011";
    WriteFileBytes(Path("ODD.TX2"), Bytes(tx2.begin(), tx2.end()));
    ProcessRun run = Run({"extract", "ODD.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    // Said once, by the step, as the screen program's log shows it.
    EXPECT_EQ(run.Err, "tapirex-cli: Nothing was extracted from ODD.TX2: its file type byte is 66 "
                       "(42h), not a BASIC, text or machine-code file\n");
    Lines lines = LinesOf(run.Out);
    ASSERT_EQ(lines.size(), 12u) << run.Out;
    EXPECT_EQ(lines.back(), "■ Found FileType 10 66");
    EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"ODD.TX2"});
}

TEST_F(CliDecodeTest, FailedStepExitsOne) {
    ProcessRun run = Run({"phase1", "GONE.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: Cannot open GONE.MSR: No such file or directory\n");
    EXPECT_TRUE(DirEntries(Dir).empty());

    // The chain stops at its first failure.
    WriteFileBytes(Path("EMPTY.RAW"), {});
    run = Run({"decode", "EMPTY.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: Cannot convert EMPTY.RAW: the file is empty\n");
    EXPECT_EQ(run.Out.find("phase 1"), std::string::npos) << run.Out;
    EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"EMPTY.RAW"});
}

TEST_F(CliDecodeTest, BadCommandLinesAreUsageErrors) {
    WriteFileBytes(Path("X.RAW"), PatternBytes(100));
    const std::vector<std::string> cases[] = {
        {"decode"},
        {"decode", "X.RAW", "Y.RAW"},
        {"extract", "--bogus", "X.RAW"},
        {"phase2"},
        {"phase1", "X.RAW", "--type", "text"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind("tapirex-cli: ", 0), 0u) << run.Err;
    }
    EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"X.RAW"});
}

}  // namespace
