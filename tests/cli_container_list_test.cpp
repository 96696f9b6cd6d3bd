// list of a .cas or .tsx container: its BASIC files, each listed as unpack lists its image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "msx_program.h"

namespace {

namespace fs = std::filesystem;

using CliContainerListTest = CliFixture;

std::string ImageText(const std::vector<msx::Line>& lines) {
    const msx::Bytes image = msx::Image(lines, false);
    return {image.begin(), image.end()};
}

// One BASIC file lists as the .BAS that unpack writes, also under a BASIC image's name and
// from a .tsx; several each behind a line naming it; text and machine code are left out.
TEST_F(CliContainerListTest, ListsTheBasicFilesAsUnpackDoes) {
    WriteFile("ONE.CAS", ImageText({{10, "SCREEN 2:PLAY \"CDE\""}, {20, "GOTO 10"}}));
    WriteFile("TWO.CAS", ImageText({{100, "PRINT \"TWO\""}}));
    WriteFile("README.TXT", "text\r\n");
    WriteFile("CODE.BIN", "\xC9");
    ASSERT_EQ(Run({"pack", "-q", "-o", "rl.bas.cas", "ONE.CAS"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-q", "-o", "one.tsx", "--baud", "2400", "ONE.CAS"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-q", "-o", "many.cas", "README.TXT", "ONE.CAS", "CODE.BIN",
                   "TWO.CAS"})
                  .ExitCode,
              0);
    fs::create_directory(Path("out"));
    ASSERT_EQ(Run({"unpack", "-q", "many.cas", "-o", "out"}).ExitCode, 0);
    const std::string one = ReadFile("out/ONE.BAS"), two = ReadFile("out/TWO.BAS");
    ASSERT_EQ(one, "10 SCREEN 2:PLAY \"CDE\"\r\n20 GOTO 10\r\n\x1A");

    for (const std::string tape : {"rl.bas.cas", "one.tsx"}) {
        SCOPED_TRACE(tape);
        ProcessRun list = Run({"list", tape});
        EXPECT_EQ(list.ExitCode, 0) << list.Err;
        EXPECT_EQ(list.Out, one);
        EXPECT_EQ(list.Err, "tapirex-cli: Read BASIC file 1 \"ONE   \" of " + tape +
                                " as MSX BASIC: its lines are linked from &H8001 and every "
                                "token is defined\n");
    }
    ProcessRun many = Run({"list", "-q", "many.cas"});
    EXPECT_EQ(many.ExitCode, 0) << many.Err;
    EXPECT_EQ(many.Err, "");
    EXPECT_EQ(many.Out, "BASIC file 2 \"ONE   \":\r\n" + one + "\r\nBASIC file 4 \"TWO   \":\r\n" +
                            two);
    ProcessRun terminal = Run({"list", "-q", "many.cas", "--utf8"});
    EXPECT_EQ(terminal.Out, "BASIC file 2 \"ONE   \":\n10 SCREEN 2:PLAY \"CDE\"\n20 GOTO 10\n"
                            "\nBASIC file 4 \"TWO   \":\n100 PRINT \"TWO\"\n");
}

// A container without a BASIC file, or one that is no container after all, fails with a
// line that names the file and the reason; nothing goes to stdout.
TEST_F(CliContainerListTest, RefusesAContainerWithoutBasic) {
    WriteFile("README.TXT", "text\r\n");
    WriteFile("CODE.BIN", "\xC9");
    ASSERT_EQ(Run({"pack", "-q", "-o", "T.cas", "README.TXT", "CODE.BIN"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-q", "-o", "T.tsx", "README.TXT"}).ExitCode, 0);
    std::string cut = ReadFile("T.tsx");
    WriteFile("CUT.tsx", cut.substr(0, cut.size() - 3));
    struct Case { std::string tape, err; };
    const Case cases[] = {
        {"T.cas", "Cannot list T.cas: the .cas container holds no BASIC program among its 2 "
                  "files"},
        {"T.tsx", "Cannot list T.tsx: the .tsx file holds no BASIC program among its 1 file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tape);
        ProcessRun run = Run({"list", c.tape});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "tapirex-cli: " + c.err + "\n");
    }
    ProcessRun cutRun = Run({"list", "CUT.tsx"});
    EXPECT_EQ(cutRun.ExitCode, 1);
    EXPECT_EQ(cutRun.Out, "");
    EXPECT_NE(cutRun.Err.find("CUT.tsx"), std::string::npos) << cutRun.Err;
}

}  // namespace
