// tapirex-cli bas, list and decode with BASIC programs: the real binary, its output
// streams in files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// A program with what a terminal must not get raw: an undefined function code's code page
// text, a code without a keyword, a line feed byte in a string.
const char kImageBytes[] =
    "\xFF"
    "\x01\x01\x0A\x00" "\x91\x20\x22\x48\x49\x22\x00"   // 10 PRINT "HI"
    "\x01\x01\x14\x00" "\x41\xF0\xFF\xA0\x00"           // 20 A=, undefined function A0
    "\x01\x01\x1E\x00" "\x97\x3A\xA2\x22\x0A\x22\x00"   // 30 code 97, ELSE, a line feed
    "\x00\x00";
const std::string kImage(kImageBytes, sizeof kImageBytes - 1);

const std::string kUndefinedCp866 =
    "\x84\x82\x93\x95\x81\x80\x89\x92\x8E\x82\x9B\x89 \x92\x8E\x8A\x85\x8D ";

const std::string kListing = "10 PRINT \"HI\"\r\n"
                             "20 A=" + kUndefinedCp866 + "\xA0\r\n"
                             "30 \x97" "ELSE\"\n\"\r\n";

class CliBasicTest : public CliFixture {};

// FILE is the current file: whatever its extension, the CAS name is read and the BAS
// name written beside it.
TEST_F(CliBasicTest, BasListsTheImageBesideTheCurrentFile) {
    WriteFile("GAME.CAS", kImage);
    for (const char* current : {"GAME.RAW", "GAME", "GAME.CAS", "GAME.BAS"}) {
        SCOPED_TRACE(current);
        fs::remove(Path("GAME.BAS"));
        ProcessRun run = Run({"bas", current});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(LinesOf(run.Out), (Lines{
                                        "\u25A0 Open file GAME.CAS for reading",
                                        "\u25A0 Processing BAS file create GAME.BAS",
                                        "\u25A0 BAS file GAME.BAS create succesfully!!!",
                                    }));
        EXPECT_EQ(ReadFile("GAME.BAS"), kListing);
        EXPECT_EQ(Entries(), (Lines{"GAME.BAS", "GAME.CAS"}));
    }
}

TEST_F(CliBasicTest, BasKeepsTheListingOfACutImageAndWarns) {
    WriteFile("CUT.CAS", kImage.substr(0, 18));  // inside line 20, after "A="
    ProcessRun run = Run({"bas", "CUT"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(LinesOf(run.Out), (Lines{
                                    "\u25A0 Open file CUT.CAS for reading",
                                    "\u25A0 Processing BAS file create CUT.BAS",
                                    "\u25A0 The program image CUT.CAS ends early, in line 20",
                                    "\u25A0 BAS file CUT.BAS create succesfully!!!",
                                }));
    EXPECT_EQ(ReadFile("CUT.BAS"), "10 PRINT \"HI\"\r\n20 A=\r\n");
}

TEST_F(CliBasicTest, BasFailuresGoToStderr) {
    struct Case { const char* content; const char* failure; };
    const Case cases[] = {
        {nullptr, "tapirex-cli: Cannot open GAME.CAS: No such file or directory\n"},
        {"", "tapirex-cli: Cannot convert GAME.CAS: the file is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        fs::remove(Path("GAME.CAS"));
        if (c.content) WriteFile("GAME.CAS", c.content);
        ProcessRun run = Run({"bas", "GAME.RAW"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.failure);
        EXPECT_EQ(LinesOf(run.Out), (Lines{
                                        "\u25A0 Open file GAME.CAS for reading",
                                        "\u25A0 Processing BAS file create GAME.BAS",
                                    }));
        EXPECT_FALSE(fs::exists(Path("GAME.BAS")));
        EXPECT_EQ(Run({"bas", "-q", "GAME.RAW"}).Out, "");
    }
}

// Raw, stdout carries the bytes of the BAS file; --utf8 makes them readable in a terminal,
// the PC's glyphs for control bytes included.
TEST_F(CliBasicTest, ListPrintsTheListing) {
    WriteFile("GAME.CAS", kImage);
    ProcessRun raw = Run({"list", "GAME.CAS"});
    EXPECT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_EQ(raw.Err, "");
    EXPECT_EQ(raw.Out, kListing);

    ProcessRun utf8 = Run({"list", "--utf8", "GAME.CAS"});
    EXPECT_EQ(utf8.ExitCode, 0) << utf8.Err;
    EXPECT_EQ(utf8.Err, "");
    EXPECT_EQ(utf8.Out, "10 PRINT \"HI\"\n"
                        "20 A=ДВУХБАЙТОВЫЙ ТОКЕН а\n"
                        "30 ЧELSE\"\u25D9\"\n");

    ASSERT_EQ(Run({"bas", "GAME"}).ExitCode, 0);
    EXPECT_EQ(raw.Out, ReadFile("GAME.BAS"));
    EXPECT_EQ(Entries(), (Lines{"GAME.BAS", "GAME.CAS"}));  // list writes no file
}

// The image is named directly, whatever its extension.
TEST_F(CliBasicTest, ListTakesAnyName) {
    WriteFile("prog.bin", kImage);
    ProcessRun run = Run({"list", "prog.bin"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, kListing);
    EXPECT_EQ(Entries(), (Lines{"prog.bin"}));
}

// A program cut after its first line is listed as far as it goes, with a warning.
TEST_F(CliBasicTest, ListOfACutImageWarnsOnStderr) {
    WriteFile("CUT.CAS", kImage.substr(0, 18));  // inside line 20's body
    ProcessRun run = Run({"list", "CUT.CAS", "--utf8"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "10 PRINT \"HI\"\n20 A=\n");
    EXPECT_EQ(run.Err, "tapirex-cli: The program image CUT.CAS ends early, in line 20\n");

    WriteFile("CUT.CAS", kImage.substr(0, 23));  // inside the number of line 30
    run = Run({"list", "CUT.CAS"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, kListing.substr(0, kListing.find("30 ")));
    EXPECT_EQ(run.Err, "tapirex-cli: The program image CUT.CAS ends early\n");
}

// A text, a COM file or an image cut inside its first line is no program: list prints the
// lines before the one that gives it away, names that line, and exits 1. bas lists them all.
TEST_F(CliBasicTest, ListStopsWhereTheLinesStopLookingLikeAProgram) {
    using namespace std::string_literals;
    const std::string line100 = "\x01\x01\x64\x00\x91\x00"s;  // 100 PRINT
    const std::string line30 = "\x01\x01\x1E\x00\x81\x00"s;   // 30 END
    struct Case { const char* what; std::string image; std::string out; std::string reason; };
    const Case cases[] = {
        {"a text", "10 PRINT 1\r\n20 END\r\n", "",
         "it ends inside line 20512, its first line"},  // "10" the link, " P" the number
        {"numbers that go down", "\xFF" + line100 + line30 + "\0\0"s,
         "100 PRINT\r\n", "line 30 follows line 100"},
        {"a number repeated", line100 + line100 + line30, "100 PRINT\r\n",
         "line 100 follows line 100"},
        {"cut inside the first body", kImage.substr(0, 6), "",
         "it ends inside line 10, its first line"},
        {"cut inside the first link", kImage.substr(0, 2), "", "it ends inside its first line"},
        {"only the marker", "\xFF", "", "it ends inside its first line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("X.COM", c.image);
        ProcessRun run = Run({"list", "X.COM"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, c.out);
        EXPECT_EQ(run.Err,
                  "tapirex-cli: X.COM does not look like a BASIC program: " + c.reason + "\n");

        WriteFile("X.CAS", c.image);
        EXPECT_EQ(Run({"bas", "X"}).ExitCode, 0);
        EXPECT_EQ(ReadFile("X.BAS").rfind(c.out, 0), 0u) << ReadFile("X.BAS");
    }
}

TEST_F(CliBasicTest, ListFailures) {
    WriteFile("EMPTY.CAS", "");
    struct Case { std::vector<std::string> args; int exitCode; std::string err; };
    const Case cases[] = {
        {{"list", "MISSING.CAS"}, 1,
         "tapirex-cli: Cannot open MISSING.CAS: No such file or directory\n"},
        {{"list", "EMPTY.CAS", "--utf8"}, 1,
         "tapirex-cli: Cannot convert EMPTY.CAS: the file is empty\n"},
    };
    for (const Case& c : cases) {
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.err);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"list", "EMPTY.CAS", "--utf9"}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind("tapirex-cli: ", 0), 0u) << run.Err;
    }
    EXPECT_EQ(Entries(), (Lines{"EMPTY.CAS"}));
}

// A recording of a BASIC tape is decoded to its image and listed; a text tape is not.
TEST_F(CliBasicTest, DecodeListsABasicTape) {
    WriteFile("GAME.CAS", kImage);
    ASSERT_EQ(Run({"encode", "-q", "GAME.CAS"}).ExitCode, 0);
    fs::remove(Path("GAME.CAS"));
    ProcessRun run = Run({"decode", "GAME.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    Lines lines = LinesOf(run.Out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{
                                                       "\u25A0 Open file GAME.CAS for reading",
                                                       "\u25A0 Processing BAS file create GAME.BAS",
                                                       "\u25A0 BAS file GAME.BAS create succesfully!!!",
                                                   }));
    EXPECT_EQ(ReadFile("GAME.BAS"), kListing);

    WriteFile("NOTE.TXT", "10 PRINT 1\r\n");
    ASSERT_EQ(Run({"encode", "-q", "NOTE.TXT"}).ExitCode, 0);
    fs::remove(Path("NOTE.TXT"));
    run = Run({"decode", "NOTE.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadFile("NOTE.TXT"), "10 PRINT 1\r\n");
    EXPECT_EQ(run.Out.find("BAS file"), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(Path("NOTE.BAS")));
}

}  // namespace
