// tapirex-cli's rules for every command: what a failed run prints, the global options, and
// the folders the outputs go into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// 10 PRINT "HI": a program image of one line.
const std::string kImage("\xFF\x0A\x80\x0A\x00\x91 \"HI\"\x00\x00\x00", 14);

using CliRulesTest = CliFixture;

// A run that fails on its input prints the failure alone: no line of what it would have
// written comes before it, on stdout or stderr.
TEST_F(CliRulesTest, FailedRunPrintsOnlyItsFailure) {
    WriteFile("BIG.COM", std::string(30000, '\xC9'));  // above the 28672 bytes at 9000h
    WriteFile("empty.txt", "");
    WriteFile("GAME.CAS", kImage);
    WriteFile("GAME.BAS", "taken");
    ASSERT_EQ(Run({"pack", "-q", "-o", "T.cas", "GAME.CAS"}).ExitCode, 0);
    const std::string missing = ": No such file or directory";
    struct Case { Lines args; std::string err; };
    const Case cases[] = {
        {{"encode", "nope.bas"}, "Cannot open nope.bas" + missing},
        {{"encode", "BIG.COM"},
         "Cannot convert BIG.COM: it has 30000 bytes, a machine-code file loaded at 9000h holds "
         "at most 28672"},
        {{"encode", "empty.txt"}, "Cannot convert empty.txt: the file is empty"},
        {{"decode", "nope.wav"}, "Cannot open nope.wav" + missing},
        {{"decode", "nope.RAW"}, "Cannot open nope.RAW" + missing},
        {{"recode", "nope.RAW"}, "Cannot open nope.RAW" + missing},
        {{"phase1", "nope.RAW"}, "Cannot open nope.MSR" + missing},
        {{"phase2", "nope.RAW"}, "Cannot open nope.TX1" + missing},
        {{"extract", "nope.RAW"}, "Cannot open nope.TX2" + missing},
        {{"bas", "nope.RAW"}, "Cannot open nope.CAS" + missing},
        {{"bas", "nope.RAW", "--dialect", "msx"}, "Cannot open nope.CAS" + missing},
        {{"list", "nope.CAS"}, "Cannot open nope.CAS" + missing},
        {{"info", "nope.cas"}, "Cannot open nope.cas" + missing},
        {{"unpack", "nope.cas"}, "Cannot open nope.cas" + missing},
        {{"unpack", "T.cas"},
         "Cannot unpack T.cas: GAME.CAS exists already; nothing was written (--force replaces "
         "existing files)"},
        {{"pack", "-o", "U.cas", "GAME.CAS", "nope.BAS"}, "Cannot open nope.BAS" + missing},
        {{"rescue", "nope.wav"}, "Cannot open nope.wav" + missing},
    };
    const Lines before = Entries();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "tapirex-cli: " + c.err + "\n");
    }
    EXPECT_EQ(Entries(), before);
}

// --quiet stands before the command as well as after it; --version takes no argument and
// --help at most a command, whose help it prints.
TEST_F(CliRulesTest, GlobalOptionsAreStrictAndConsistent) {
    const std::string encodeHelp = Run({"encode", "--help"}).Out;
    const std::string overview = Run({"--help"}).Out;
    ASSERT_EQ(encodeHelp.rfind("Usage: tapirex-cli encode", 0), 0u) << encodeHelp;
    struct Case { Lines args; int exit; std::string out; std::string err; };
    const std::string hint = "\nTry 'tapirex-cli --help'.\n";
    const Case cases[] = {
        {{"--version"}, 0, "tapirex-cli 2.0\n", ""},
        {{"--quiet", "--version"}, 0, "tapirex-cli 2.0\n", ""},
        {{"-q", "--version"}, 0, "tapirex-cli 2.0\n", ""},
        {{"--version", "extra"}, 2, "", "tapirex-cli: --version takes no argument, not extra" + hint},
        {{"--version", "--quiet"}, 2, "",
         "tapirex-cli: --version takes no argument, not --quiet" + hint},
        {{"--quiet", "--help"}, 0, overview, ""},
        {{"help"}, 0, overview, ""},
        {{"--help", "encode"}, 0, encodeHelp, ""},
        {{"help", "encode"}, 0, encodeHelp, ""},
        {{"--help", "bogus"}, 2, "", "tapirex-cli: unknown command bogus" + hint},
        {{"--help", "encode", "x"}, 2, "",
         "tapirex-cli: --help takes at most one command, not x as well" + hint},
        {{"--quiet"}, 2, "", "tapirex-cli: no command given" + hint},
        {{"--quiet", "bogus"}, 2, "", "tapirex-cli: unknown command bogus" + hint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exit);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_EQ(run.Err, c.err);
    }

    // Quiet before the command is quiet as after it.
    WriteFile("x.txt", "hi\r\n");
    ProcessRun quiet = Run({"--quiet", "encode", "x.txt"});
    EXPECT_EQ(quiet.ExitCode, 0) << quiet.Err;
    EXPECT_EQ(quiet.Out, "");
    EXPECT_TRUE(fs::exists(Path("x.RAW")));
}

// unpack and rescue make the folder they write into, and its missing parents.
TEST_F(CliRulesTest, OutputFolderIsMadeWithItsParents) {
    WriteFile("GAME.CAS", kImage);
    ASSERT_EQ(Run({"pack", "-q", "-o", "T.cas", "GAME.CAS"}).ExitCode, 0);
    ASSERT_EQ(Run({"encode", "-q", "GAME.CAS"}).ExitCode, 0);
    for (const char* folder : {"new/dir", "other/deeper/dir/"}) {
        SCOPED_TRACE(folder);
        ProcessRun unpack = Run({"unpack", "-q", "T.cas", "-o", folder});
        EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
        EXPECT_EQ(ReadFile(std::string(folder) + "/GAME.CAS"), kImage);
        const std::string rescued = std::string("rescued/") + folder;
        ProcessRun rescue = Run({"rescue", "-q", "GAME.RAW", "-o", rescued});
        EXPECT_EQ(rescue.ExitCode, 0) << rescue.Err;
        EXPECT_TRUE(fs::exists(Path(rescued + "/tape.cas")));
    }
    // A file where a parent should be is named in the failure.
    WriteFile("plain", "x");
    ProcessRun blocked = Run({"unpack", "T.cas", "-o", "plain/dir"});
    EXPECT_EQ(blocked.ExitCode, 1);
    EXPECT_EQ(blocked.Out, "");
    EXPECT_EQ(blocked.Err.rfind("tapirex-cli: Cannot create plain", 0), 0u) << blocked.Err;
}

}  // namespace
