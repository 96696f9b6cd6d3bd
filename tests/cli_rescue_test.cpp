// tapirex-cli rescue, the real binary: its usage, the exit status of each outcome, the JSON
// object on stdout alone, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

class CliRescueTest : public CliFixture {};

TEST_F(CliRescueTest, UsageErrorsExitTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rescue"}, {"rescue", "--json"}, {"rescue", "A.RAW", "-o"},
          {"rescue", "A.RAW", "--baud", "1200"}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("Try 'tapirex-cli --help'."), std::string::npos) << run.Err;
    }
    ProcessRun help = Run({"rescue", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: tapirex-cli rescue RECORDING... [-o DIR] [--json] "
                                     "[--force]"))
        << help.Out;
    EXPECT_NE(Run({"--help"}).Out.find("  rescue RECORDING..."), std::string::npos);
    EXPECT_TRUE(Entries().empty());
}

// A recording without a tape on it: exit status 1, the reason on stderr; with --json the
// object with no files on stdout, and no log.
TEST_F(CliRescueTest, NothingFoundExitsOne) {
    WriteFile("HISS.RAW", std::string(44100 * 2, '\0'));
    ProcessRun run = Run({"rescue", "HISS.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: No file was found on the tape in HISS.RAW\n");
    EXPECT_TRUE(run.Out.starts_with("■ Rescue tape HISS.RAW\n")) << run.Out;
    ProcessRun json = Run({"rescue", "--json", "HISS.RAW", "--quiet"});
    EXPECT_EQ(json.ExitCode, 1);
    EXPECT_EQ(json.Out, "{\"recordings\": [\"HISS.RAW\"], \"files\": []}\n");
    EXPECT_EQ(json.Err, run.Err);
    EXPECT_EQ(Entries(), std::vector<std::string>{"HISS.RAW"});
}

// A recording that cannot be read fails the step: exit status 1, and no JSON.
TEST_F(CliRescueTest, AnUnreadableRecordingFailsTheStep) {
    WriteFile("EMPTY.RAW", "");
    WriteFile("BROKEN.wav", "RIFF, but nothing of a WAV file");
    for (const char* name : {"NONE.RAW", "EMPTY.RAW", "BROKEN.wav"}) {
        ProcessRun run = Run({"rescue", "--json", name});
        EXPECT_EQ(run.ExitCode, 1) << name;
        EXPECT_EQ(run.Out, "") << name;
        EXPECT_TRUE(run.Err.starts_with("tapirex-cli: Cannot ")) << run.Err;
        EXPECT_NE(run.Err.find(name), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Entries().size(), 2u);
}

}  // namespace
