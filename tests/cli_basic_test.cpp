// tapirex-cli bas, list and decode with BASIC programs, the Korvet's and MSX BASIC's: the
// real binary, its output streams in files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "msx_program.h"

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

// An MSX program: codes that only MSX BASIC has (SCREEN, COLOR), a BCD real, a line
// number, and 0x82, an "é" in its character set.
const std::vector<msx::Line> kMsxLines = {
    {10, "SCREEN 1:COLOR 15,4,4"}, {20, "A=1.5:PRINT \"\x82T\""}, {30, "GOTO 10"}};
const std::string kMsxListing =
    "10 SCREEN 1:COLOR 15,4,4\r\n20 A=1.5:PRINT \"\x82T\"\r\n30 GOTO 10\r\n\x1A";
const std::string kMsxFound =
    "MSX BASIC: its lines are linked from &H8001, its numbers are BCD and every token is defined";

std::string Text(const msx::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

class CliBasicTest : public CliFixture {
protected:
    // The Korvet's own programs, copied into the scratch directory; empty when they are
    // not there.
    std::vector<std::string> KorvetFixtures() const {
        const fs::path fixtures = fs::path(TAPIREX_SHARED_DIR) / "fixtures" / "korvet";
        std::vector<std::string> names;
        if (!fs::exists(fixtures)) return names;
        for (const char* name : {"A.CAS", "KEY.CAS", "SYS.CAS"}) {
            fs::copy_file(fixtures / name, Path(name));
            fs::permissions(Path(name), fs::perms::owner_write, fs::perm_options::add);
            names.emplace_back(name);
        }
        return names;
    }
};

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
        EXPECT_EQ(run.Out, "");  // no line of the step before its failure
        EXPECT_FALSE(fs::exists(Path("GAME.BAS")));
        EXPECT_EQ(Run({"bas", "-q", "GAME.RAW"}).Out, "");
    }
}

// Raw, stdout carries the bytes of the BAS file; --utf8 makes them readable in a terminal,
// the PC's glyphs for control bytes included.
TEST_F(CliBasicTest, ListPrintsTheListing) {
    WriteFile("GAME.CAS", kImage);
    const std::string dialectLine = "tapirex-cli: Read GAME.CAS as Korvet BASIC, as asked\n";
    ProcessRun raw = Run({"list", "GAME.CAS", "--dialect", "korvet"});
    EXPECT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_EQ(raw.Err, dialectLine);
    EXPECT_EQ(raw.Out, kListing);

    ProcessRun utf8 = Run({"list", "--utf8", "GAME.CAS", "--dialect=korvet"});
    EXPECT_EQ(utf8.ExitCode, 0) << utf8.Err;
    EXPECT_EQ(utf8.Err, dialectLine);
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
    ProcessRun run = Run({"list", "prog.bin", "--dialect", "korvet"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, kListing);
    EXPECT_EQ(Entries(), (Lines{"prog.bin"}));
}

// A program cut after its first line is listed as far as it goes, with a warning.
TEST_F(CliBasicTest, ListOfACutImageWarnsOnStderr) {
    const std::string dialectLine = "tapirex-cli: Read CUT.CAS as Korvet BASIC, as asked\n";
    WriteFile("CUT.CAS", kImage.substr(0, 18));  // inside line 20's body
    ProcessRun run = Run({"list", "CUT.CAS", "--utf8", "--dialect", "korvet"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "10 PRINT \"HI\"\n20 A=\n");
    EXPECT_EQ(run.Err,
              dialectLine + "tapirex-cli: The program image CUT.CAS ends early, in line 20\n");

    WriteFile("CUT.CAS", kImage.substr(0, 23));  // inside the number of line 30
    run = Run({"list", "CUT.CAS", "--dialect", "korvet"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, kListing.substr(0, kListing.find("30 ")));
    EXPECT_EQ(run.Err, dialectLine + "tapirex-cli: The program image CUT.CAS ends early\n");
}

// A text, a COM file or an image cut inside its first line is no program: list prints the
// lines before the one that gives it away, names that line, and exits 1, in either dialect
// (MSX BASIC's listing still ends in its end mark). bas lists them all.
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
        for (const char* dialect : {"korvet", "msx"}) {
            SCOPED_TRACE(dialect);
            const bool msx = std::string_view(dialect) == "msx";
            ProcessRun run = Run({"list", "X.COM", "--dialect", dialect});
            EXPECT_EQ(run.ExitCode, 1);
            EXPECT_EQ(run.Out, c.out + (msx ? "\x1A" : ""));
            EXPECT_EQ(run.Err, "tapirex-cli: Read X.COM as " +
                                   std::string(msx ? "MSX BASIC" : "Korvet BASIC") +
                                   ", as asked\n"
                                   "tapirex-cli: X.COM does not look like a BASIC program: " +
                                   c.reason + "\n");
        }
        // By itself, list tells the same and says which dialect it found.
        ProcessRun found = Run({"list", "X.COM"});
        EXPECT_EQ(found.ExitCode, 1);
        EXPECT_TRUE(found.Err.starts_with("tapirex-cli: Read X.COM as Korvet BASIC: ")) << found.Err;
        EXPECT_TRUE(found.Err.ends_with("does not look like a BASIC program: " + c.reason + "\n"))
            << found.Err;

        WriteFile("X.CAS", c.image);
        EXPECT_EQ(Run({"bas", "X"}).ExitCode, 0);
        EXPECT_EQ(ReadFile("X.BAS").rfind(c.out, 0), 0u) << ReadFile("X.BAS");
    }
}

// list reads the dialect it is told, or the one it finds, and says which on stderr unless
// --quiet; --utf8 shows MSX BASIC's text through its character set.
TEST_F(CliBasicTest, ListReadsTheDialectAskedOrFound) {
    WriteFile("GAME.CAS", Text(msx::Image(kMsxLines, false)));
    struct Case { std::vector<std::string> options; std::string reason; };
    const Case cases[] = {
        {{}, kMsxFound},
        {{"--dialect", "auto"}, kMsxFound},
        {{"--dialect", "msx"}, "MSX BASIC, as asked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> args = {"list", "GAME.CAS"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Out, kMsxListing);
        EXPECT_EQ(run.Err, "tapirex-cli: Read GAME.CAS as " + c.reason + "\n");
    }
    ProcessRun utf8 = Run({"list", "GAME.CAS", "--utf8"});
    EXPECT_EQ(utf8.Out, "10 SCREEN 1:COLOR 15,4,4\n20 A=1.5:PRINT \"éT\"\n30 GOTO 10\n");
    ProcessRun quiet = Run({"list", "-q", "GAME.CAS"});
    EXPECT_EQ(quiet.ExitCode, 0);
    EXPECT_EQ(quiet.Out, kMsxListing);
    EXPECT_EQ(quiet.Err, "");

    // As the Korvet's, it is the Korvet's listing that bas writes.
    ProcessRun korvet = Run({"list", "GAME.CAS", "--dialect", "korvet"});
    EXPECT_EQ(korvet.ExitCode, 0) << korvet.Err;
    EXPECT_EQ(korvet.Err, "tapirex-cli: Read GAME.CAS as Korvet BASIC, as asked\n");
    ASSERT_EQ(Run({"bas", "GAME"}).ExitCode, 0);
    EXPECT_EQ(korvet.Out, ReadFile("GAME.BAS"));
    EXPECT_NE(korvet.Out.substr(0, 12), kMsxListing.substr(0, 12));
    EXPECT_FALSE(korvet.Out.ends_with("\x1A"));
    EXPECT_EQ(Run({"list", "GAME.CAS", "--dialect", "korvet", "--utf8"}).Out.find("é"),
              std::string::npos);
}

// Without --dialect, bas is the Korvet's BAS decode as ever; with it, the listing in the
// dialect asked or found, the log saying which and why (its reason in lines that fit the
// log window) and what warnings it calls for.
TEST_F(CliBasicTest, BasListsInTheDialectAskedOrFound) {
    WriteFile("GAME.CAS", Text(msx::Image(kMsxLines, false)));
    ProcessRun described = Run({"bas", "GAME"});
    EXPECT_EQ(LinesOf(described.Out), (Lines{
                                          "\u25A0 Open file GAME.CAS for reading",
                                          "\u25A0 Processing BAS file create GAME.BAS",
                                          "\u25A0 BAS file GAME.BAS create succesfully!!!",
                                      }));
    const std::string korvetListing = ReadFile("GAME.BAS");
    EXPECT_EQ(korvetListing, Run({"list", "GAME.CAS", "--dialect", "korvet"}).Out);

    struct Case { const char* dialect; Lines reason; std::string listing; };
    const Case cases[] = {
        {"auto",
         {"\u25A0 Read GAME.CAS as MSX BASIC: its lines are linked from &H8001, its numbers",
          "  are BCD and every token is defined"},
         kMsxListing},
        {"msx", {"\u25A0 Read GAME.CAS as MSX BASIC, as asked"}, kMsxListing},
        {"korvet", {"\u25A0 Read GAME.CAS as Korvet BASIC, as asked"}, korvetListing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect);
        fs::remove(Path("GAME.BAS"));
        ProcessRun run = Run({"bas", "GAME.RAW", "--dialect", c.dialect});
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        Lines expected = {"\u25A0 Open file GAME.CAS for reading",
                          "\u25A0 Write the BASIC listing to GAME.BAS"};
        expected.insert(expected.end(), c.reason.begin(), c.reason.end());
        expected.push_back("\u25A0 BASIC listing GAME.BAS written");
        EXPECT_EQ(LinesOf(run.Out), expected);
        EXPECT_EQ(ReadFile("GAME.BAS"), c.listing);
    }

    // An image cut inside line 20 is listed as far as it goes; the log warns.
    msx::Bytes image = msx::Image(kMsxLines, false);
    WriteFile("CUT.CAS", Text(msx::Bytes(image.begin(), image.begin() + 30)));
    ProcessRun cut = Run({"bas", "CUT", "--dialect", "msx"});
    EXPECT_EQ(cut.ExitCode, 0) << cut.Err;
    EXPECT_EQ(LinesOf(cut.Out), (Lines{
                                    "\u25A0 Open file CUT.CAS for reading",
                                    "\u25A0 Write the BASIC listing to CUT.BAS",
                                    "\u25A0 Read CUT.CAS as MSX BASIC, as asked",
                                    "\u25A0 The program image CUT.CAS ends early, in line 20",
                                    "\u25A0 BASIC listing CUT.BAS written",
                                }));
    EXPECT_TRUE(ReadFile("CUT.BAS").starts_with("10 SCREEN 1:COLOR 15,4,4\r\n20 A=1.5"));

    WriteFile("EMPTY.CAS", "");
    ProcessRun empty = Run({"bas", "EMPTY", "--dialect", "auto"});
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(empty.Err, "tapirex-cli: Cannot convert EMPTY.CAS: the file is empty\n");
    EXPECT_FALSE(fs::exists(Path("EMPTY.BAS")));
}

// The Korvet's own programs come out as the Korvet's wherever the dialect is found, listed
// as BAS decode lists them; MSX BASIC's reading is there when asked.
TEST_F(CliBasicTest, KorvetProgramsAreFoundToBeTheKorvets) {
    const std::vector<std::string> fixtures = KorvetFixtures();
    if (fixtures.empty()) GTEST_SKIP() << "the Korvet's programs in ../shared are not there";
    for (const std::string& name : fixtures) {
        SCOPED_TRACE(name);
        const std::string base = name.substr(0, name.find('.'));
        ASSERT_EQ(Run({"bas", base}).ExitCode, 0);
        const std::string described = ReadFile(base + ".BAS");
        const std::string found = "Korvet BASIC: its lines are linked from &H65EB and every token "
                                  "is defined";

        ProcessRun list = Run({"list", name});
        EXPECT_EQ(list.ExitCode, 0) << list.Err;
        EXPECT_EQ(list.Err, "tapirex-cli: Read " + name + " as " + found + "\n");
        EXPECT_EQ(list.Out, described);

        fs::remove(Path(base + ".BAS"));
        ProcessRun bas = Run({"bas", base, "--dialect", "auto"});
        EXPECT_EQ(bas.ExitCode, 0) << bas.Err;
        EXPECT_NE(bas.Out.find("Read " + name + " as Korvet BASIC: "), std::string::npos)
            << bas.Out;
        EXPECT_EQ(ReadFile(base + ".BAS"), described);

        ProcessRun asMsx = Run({"list", name, "--dialect", "msx"});
        EXPECT_EQ(asMsx.Err.rfind("tapirex-cli: Read " + name + " as MSX BASIC, as asked\n", 0),
                  0u)
            << asMsx.Err;
        EXPECT_TRUE(asMsx.Out.ends_with("\x1A"));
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
         {std::vector<std::string>{"list"}, {"list", "EMPTY.CAS", "--utf9"},
          {"list", "EMPTY.CAS", "--dialect"}, {"bas", "EMPTY", "--dialect", "MSX"}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.rfind("tapirex-cli: ", 0), 0u) << run.Err;
    }
    ProcessRun unknown = Run({"list", "EMPTY.CAS", "--dialect", "basic"});
    EXPECT_EQ(unknown.Err, "tapirex-cli: unknown --dialect basic (korvet, msx or auto)\n"
                           "Try 'tapirex-cli --help'.\n");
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
