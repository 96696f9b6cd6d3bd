// tapirex-cli as a shell runs it: the real binary, its output streams in files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "text/utf8.h"
#include "cli_fixture.h"

namespace {

namespace fs = std::filesystem;

size_t CharCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        if (!DecodeUtf8(text, at)) return std::string_view::npos;  // not valid UTF-8
    }
    return count;
}

class CliTest : public CliFixture {};

using Lines = std::vector<std::string>;

TEST_F(CliTest, EncodeLowerCaseCasRunsTheBasicEncoder) {
    WriteFile("game.cas", std::string("\xFF\x0A\x80\x0A\x00\x91 \"HI\"\x00\x00\x00", 14));
    ProcessRun run = Run({"encode", "game.cas"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");  // no progress bar: stderr is no terminal
    EXPECT_EQ(LinesOf(run.Out), (Lines{
        "\u25A0 Reading file game.cas",
        "\u25A0 Convert source to MSX tape BASIC file game.RAW",
        "\u25A0 Open this file in your Wave Editor or Player with following params:",
        "\u25A0 Sample rate: 44100 Hz",
        "\u25A0 Sample type: 16 Bit PCM",
        "\u25A0 Signed",
        "\u25A0 Byte order: Little-endian",
        "\u25A0 Chanels: Mono",
        "\u25A0 Set MSX filename to [game  ]",
        "\u25A0 In PK8020/PK8010 KORVET you can read this file:",
        "\u25A0 LOAD \"CAS:game  \"",
        "\u25A0 Sucessfully!!!",
    }));
    EXPECT_EQ(Entries(), (Lines{"game.RAW", "game.cas"}));
    std::string recording = ReadFile("game.RAW");
    EXPECT_GT(recording.size(), 44100u);  // seconds of leader at 16 bits a sample
    EXPECT_EQ(recording.size() % 2, 0u);
}

TEST_F(CliTest, ExtensionChoosesTheEncoderInAnyCase) {
    struct Case { const char* source; const char* kind; };
    const Case cases[] = {
        {"x.txt", "textfile"},
        {"X.Bas", "textfile"},
        {"X.B", "textfile"},  // a piece of ".BAS", as File > New tests it
        {"x.CAS", "BASIC file"},
        {"prog.com", "binary file"},
        {"PROG.BIN", "binary file"},
    };
    for (const Case& c : cases) {
        WriteFile(c.source, "10 PRINT 1\r\n");
        ProcessRun run = Run({"encode", c.source});
        EXPECT_EQ(run.ExitCode, 0) << c.source << ": " << run.Err;
        Lines lines = LinesOf(run.Out);
        ASSERT_GE(lines.size(), 2u) << c.source;
        EXPECT_EQ(lines[1].rfind(std::string("\u25A0 Convert source to MSX tape ") + c.kind + " ", 0),
                  0u)
            << lines[1];
    }
}

TEST_F(CliTest, QuietPrintsNothingOnSuccess) {
    WriteFile("x.txt", "hello\r\n");
    ProcessRun run = Run({"encode", "--quiet", "x.txt"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(ReadFile("x.RAW").empty());
}

TEST_F(CliTest, FailureGoesToStderrOnlyAndExitsOne) {
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        std::vector<std::string> args{"encode", "missing.txt"};
        if (quiet) args.push_back("-q");
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "tapirex-cli: Cannot open missing.txt: No such file or directory\n");
        // Not even the source's name: no line comes before the failure.
        EXPECT_EQ(run.Out, "");
        EXPECT_TRUE(Entries().empty());
    }
}

// A log, a listing or a help text that did not arrive is a failure, told on stderr; the
// files of the steps are written all the same. (list is quiet, so that its dialect line
// stays off stderr.)
TEST_F(CliTest, FailedWriteToStdoutIsAFailure) {
    WriteFile("x.txt", "hello\r\n");
    WriteFile("GAME.CAS", std::string("\xFF\x0A\x80\x0A\x00\x91 \"HI\"\x00\x00\x00", 14));
    ASSERT_EQ(Run({"encode", "-q", "x.txt"}).ExitCode, 0);
    const std::vector<std::string> cases[] = {
        {"encode", "x.txt"}, {"decode", "x.RAW"}, {"list", "--quiet", "GAME.CAS"},
        {"--help"},          {"list", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProcessRun run = RunWithStdoutOn("/dev/full", args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "tapirex-cli: cannot write to stdout: No space left on device\n");
    }
    EXPECT_EQ(ReadFile("x.TXT"), "hello\r\n");

    // Nothing to print, nothing lost.
    ProcessRun quiet = RunWithStdoutOn("/dev/full", {"encode", "-q", "x.txt"});
    EXPECT_EQ(quiet.ExitCode, 0);
    EXPECT_EQ(quiet.Err, "");
}

// A bar in a file name is a bar, not colour markup: on stdout, in the tape name and in a
// failure on stderr.
TEST_F(CliTest, BarsInFileNamesShowAsBars) {
    WriteFile("pipe|28|x.txt", "hello\r\n");
    ProcessRun run = Run({"encode", "pipe|28|x.txt"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    Lines lines = LinesOf(run.Out);
    ASSERT_GE(lines.size(), 11u) << run.Out;
    EXPECT_EQ(lines[0], "\u25A0 Reading file pipe|28|x.txt");
    EXPECT_EQ(lines[1], "\u25A0 Convert source to MSX tape textfile pipe|28|x.RAW");
    EXPECT_EQ(lines[8], "\u25A0 Set MSX filename to [pipe|2]");
    EXPECT_EQ(lines[10], "\u25A0 LOAD \"CAS:pipe|2\",A");

    run = Run({"encode", "a||b.txt"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("tapirex-cli: Cannot open a||b.txt: No such file or directory"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(run.Out, "");
}

// The log window cuts a line to its width; a shell gets every line whole, the log on
// stdout as much as the failure on stderr.
TEST_F(CliTest, LongLinesAreNotCut) {
    std::string stem;
    for (int i = 0; i < 90; ++i) stem += "\u0416";  // Ж, two bytes each
    std::string source = stem + ".txt";
    WriteFile(source, "hi\r\n");
    ProcessRun run = Run({"encode", source});
    EXPECT_EQ(run.ExitCode, 0);
    Lines lines = LinesOf(run.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "\u25A0 Reading file " + source);
    EXPECT_EQ(CharCount(lines.front()), 109u);
    WriteFile(source, "");
    run = Run({"encode", source});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: Cannot convert " + source + ": the file is empty\n");
}

TEST_F(CliTest, UnknownExtensionIsAUsageErrorThatListsTheKnownOnes) {
    for (const char* source : {"X.EXE", "X"}) {
        SCOPED_TRACE(source);
        WriteFile(source, "MZ");
        ProcessRun run = Run({"encode", source});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        for (const char* ext : {".TXT", ".BAS", ".PAS", ".DOC", ".CAS", ".COM", ".BIN", "--type"}) {
            EXPECT_NE(run.Err.find(ext), std::string::npos) << ext << " missing in " << run.Err;
        }
        EXPECT_FALSE(fs::exists(Path(std::string(source) + ".RAW")));
        fs::remove(Path(source));
    }
    EXPECT_TRUE(Entries().empty());
}

TEST_F(CliTest, TypeChoosesTheEncoderWhateverTheExtension) {
    struct Case { std::vector<std::string> args; const char* kind; };
    const Case cases[] = {
        {{"encode", "X.EXE", "--type", "text"}, "textfile"},
        {{"encode", "--type=binary", "X.EXE"}, "binary file"},
        {{"encode", "X.EXE", "--type", "basic", "--type", "text"}, "textfile"},  // the last counts
    };
    WriteFile("X.EXE", "some bytes");
    for (const Case& c : cases) {
        fs::remove(Path("X.RAW"));
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_NE(run.Out.find(std::string("MSX tape ") + c.kind + " X.RAW"), std::string::npos)
            << run.Out;
        EXPECT_FALSE(ReadFile("X.RAW").empty());
    }
}

TEST_F(CliTest, FileAfterDoubleDashMayStartWithADash) {
    WriteFile("-x.txt", "hi\r\n");
    ProcessRun run = Run({"encode", "-q", "--", "-x.txt"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::exists(Path("-x.RAW")));
}

TEST_F(CliTest, BadCommandLinesAreUsageErrors) {
    WriteFile("x.txt", "hi\r\n");
    WriteFile("y.txt", "hi\r\n");
    const std::vector<std::string> cases[] = {
        {},
        {"transmogrify", "x.txt"},
        {"encode"},
        {"encode", "x.txt", "y.txt"},
        {"encode", "x.txt", "--type", "bogus"},
        {"encode", "x.txt", "--type"},
        {"encode", "x.txt", "--speed", "2"},
        {"recode", "x.txt", "--type", "text"},  // an option of another command
    };
    for (const auto& args : cases) {
        ProcessRun run = Run(args);
        std::string shown = testing::PrintToString(args);
        EXPECT_EQ(run.ExitCode, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        EXPECT_EQ(run.Err.rfind("tapirex-cli: ", 0), 0u) << shown << ": " << run.Err;
        EXPECT_NE(run.Err.find("--help"), std::string::npos) << shown;
    }
    EXPECT_EQ(Entries(), (Lines{"x.txt", "y.txt"}));
    EXPECT_NE(Run({"encode", "x.txt", "--type", "bogus"}).Err.find("bogus"), std::string::npos);
}

// The commands that the overview lists: the first word of each line under "Commands:".
std::vector<std::string> CommandsOfOverview(const std::string& overview) {
    std::vector<std::string> commands;
    bool inCommands = false;
    for (const std::string& line : LinesOf(overview)) {
        if (line == "Commands:") {
            inCommands = true;
        } else if (inCommands && line.empty()) {
            break;
        } else if (inCommands && line.rfind("  ", 0) == 0 && line[2] != ' ') {
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return commands;
}

// Every line of the overview and of each command's help fits a terminal of 80 columns. The
// texts hold no wide or combining characters, so a character is a column.
TEST_F(CliTest, HelpFitsEightyColumns) {
    const std::string overview = Run({"--help"}).Out;
    const std::vector<std::string> commands = CommandsOfOverview(overview);
    EXPECT_EQ(commands.size(), 14u) << overview;
    std::vector<std::vector<std::string>> helps{{"--help"}};
    for (const std::string& command : commands) helps.push_back({command, "--help"});
    for (const auto& args : helps) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 0) << testing::PrintToString(args);
        for (const std::string& line : LinesOf(run.Out)) {
            EXPECT_LE(CharCount(line), 80u) << testing::PrintToString(args) << ": " << line;
        }
    }
}

TEST_F(CliTest, VersionIsTheProgramsVersion) {
    ProcessRun run = Run({"--version"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "tapirex-cli 2.0\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(Run({"--help"}).Out.find("--version"), std::string::npos);
}

TEST_F(CliTest, HelpDescribesTheUsage) {
    ProcessRun overview = Run({"--help"});
    EXPECT_EQ(overview.ExitCode, 0);
    EXPECT_EQ(overview.Err, "");
    EXPECT_EQ(overview.Out.rfind("Usage: tapirex-cli COMMAND", 0), 0u) << overview.Out;
    for (const char* command : {"encode", "decode", "recode", "phase1", "phase2", "extract"}) {
        EXPECT_NE(overview.Out.find(std::string("  ") + command + " "), std::string::npos)
            << command;
    }
    EXPECT_NE(overview.Out.find("Exit status"), std::string::npos);
    // decode lists a BASIC program as well, and says so.
    EXPECT_NE(overview.Out.find("  decode RECORDING [--channel left|right|mix]\n"
                                "                       the whole chain: .CAS and its .BAS listing"),
              std::string::npos)
        << overview.Out;
    std::string decode = Run({"decode", "--help"}).Out;
    EXPECT_NE(decode.find("listing"), std::string::npos) << decode;

    ProcessRun encode = Run({"encode", "--help"});
    EXPECT_EQ(encode.ExitCode, 0);
    EXPECT_EQ(encode.Err, "");
    EXPECT_EQ(encode.Out.rfind("Usage: tapirex-cli encode SOURCE [--type text|basic|binary]", 0), 0u)
        << encode.Out;
    EXPECT_NE(encode.Out.find(".CAS"), std::string::npos);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(CliTest, ProgressBarOnlyOnATerminal) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "10 PRINT \"LINE\"\r\n";
    WriteFile("x.txt", text);
    ProcessRun plain = Run({"encode", "x.txt"});
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_EQ(plain.Err, "");

    ProcessRun shown = RunOnTerminal({"encode", "x.txt"});
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
    std::string full;
    for (int i = 0; i < 36; ++i) full += "\u2588";
    EXPECT_NE(shown.Err.find("\rConvert textfile " + full + " 100%"), std::string::npos)
        << testing::PrintToString(shown.Err.substr(0, 300));
    // The bar is gone before the closing line, and the log on stdout is the same as without it.
    EXPECT_TRUE(shown.Err.ends_with("\r\x1b[K")) << testing::PrintToString(shown.Err);
    EXPECT_EQ(shown.Out, plain.Out);
}

// A recording is not encoded over itself, whatever name leads to it; it stays as it was.
TEST_F(CliTest, EncodeRefusesToOverwriteItsOwnSource) {
    const std::string recording(4000, '\x11');
    WriteFile("GAME.RAW", recording);
    ProcessRun run = Run({"encode", "GAME.RAW", "--type", "text"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "tapirex-cli: Cannot convert GAME.RAW: its output GAME.RAW is the same file\n");
    EXPECT_EQ(ReadFile("GAME.RAW"), recording);

    // SAME.TXT is another name of SAME.RAW, its output.
    WriteFile("SAME.RAW", recording);
    ASSERT_EQ(link(Path("SAME.RAW").c_str(), Path("SAME.TXT").c_str()), 0);
    run = Run({"encode", "SAME.TXT"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err,
              "tapirex-cli: Cannot convert SAME.TXT: its output SAME.RAW is the same file\n");
    EXPECT_EQ(ReadFile("SAME.RAW"), recording);
    EXPECT_EQ(Entries(), (Lines{"GAME.RAW", "SAME.RAW", "SAME.TXT"}));
}

}  // namespace
