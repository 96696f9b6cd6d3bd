// encode of a .tsx file: each block at the rate, leader and pause that the file holds for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "container/tsx_container.h"
#include "format/cassette.h"

namespace {

namespace fs = std::filesystem;

class CliTsxEncodeTest : public CliFixture {
protected:
    // The recording that the run writes to `output`.
    std::string Recording(std::vector<std::string> args, const std::string& output) const {
        args.insert(args.end(), {"-q", "-o", output});
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        return ReadFile(output);
    }
};

// A header block and the gap after it: the leader, the type bytes and the name, then silence.
size_t HeaderAndGapBytes(int baud) {
    return (size_t(cassette::LeaderBitsAt(cassette::kLongLeaderBits, baud)) +
            16 * cassette::kFrameBits) *
               size_t(cassette::SamplesPerBitAt(baud)) * 2 +
           cassette::kGapSamples * 2;
}

// A .tsx made at 2400 baud gives the recording that encode --baud 2400 makes of its source,
// unless --baud 1200 is given; a .cas holds no timing and takes the default or --baud. A
// .tsx whose header is timed for 1200 baud and its data for 2400 gives each at its own.
TEST_F(CliTsxEncodeTest, EachBlockKeepsItsRate) {
    fs::create_directory(Path("src"));
    WriteFile("src/A.TXT", std::string(300, 'r'));  // two data blocks
    ASSERT_EQ(Run({"pack", "-q", "-o", "fast.tsx", "--baud", "2400", "src/A.TXT"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-q", "-o", "slow.tsx", "src/A.TXT"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-q", "-o", "plain.cas", "src/A.TXT"}).ExitCode, 0);
    const std::string fast = Recording({"encode", "src/A.TXT", "--baud", "2400"}, "A.RAW");
    const std::string slow = Recording({"encode", "src/A.TXT"}, "A.RAW");
    ASSERT_NE(fast.size(), slow.size());

    struct Case { std::vector<std::string> args; const std::string& expected; };
    const Case cases[] = {
        {{"encode", "fast.tsx"}, fast},
        {{"encode", "fast.tsx", "--baud", "1200"}, slow},
        {{"encode", "slow.tsx"}, slow},
        {{"encode", "slow.tsx", "--baud", "2400"}, fast},
        {{"encode", "plain.cas"}, slow},
        {{"encode", "plain.cas", "--baud", "2400"}, fast},
    };
    fs::create_directory(Path("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_TRUE(Recording(c.args, "out/A.RAW") == c.expected);
    }
    ProcessRun logged = Run({"encode", "fast.tsx", "-o", "out/A.RAW"});
    EXPECT_NE(logged.Out.find("\u25A0 Bit rate: 2400 baud\n"), std::string::npos) << logged.Out;

    // The header of the slow file before the data blocks of the fast one.
    std::vector<std::string> warnings;
    const std::string slowBytes = ReadFile("slow.tsx"), fastBytes = ReadFile("fast.tsx");
    TapeContents mixed = ReadTsx(std::vector<uint8_t>(slowBytes.begin(), slowBytes.end()), warnings);
    const TapeContents timedFast =
        ReadTsx(std::vector<uint8_t>(fastBytes.begin(), fastBytes.end()), warnings);
    ASSERT_EQ(mixed.Files.size(), 1u);
    for (size_t i = 1; i < mixed.Files[0].Blocks.size(); ++i) {
        mixed.Files[0].Blocks[i].Timing = timedFast.Files[0].Blocks[i].Timing;
    }
    const std::vector<uint8_t> mixedBytes = WriteTimedTsx(mixed, cassette::kStandardBaud);
    WriteFile("mixed.tsx", std::string(mixedBytes.begin(), mixedBytes.end()));
    ProcessRun run = Run({"encode", "mixed.tsx", "-o", "out/A.RAW"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\u25A0 Bit rate: 1200 and 2400 baud\n"), std::string::npos) << run.Out;
    const std::string expected = slow.substr(0, HeaderAndGapBytes(cassette::kStandardBaud)) +
                                 fast.substr(HeaderAndGapBytes(cassette::kDoubleBaud));
    EXPECT_TRUE(ReadFile("out/A.RAW") == expected);
}

}  // namespace
