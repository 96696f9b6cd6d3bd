// tapirex-cli as a shell runs it: the real binary, its output streams in files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/utf8.h"

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t CharCount(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) {
        if (!DecodeUtf8(text, at)) return std::string_view::npos;  // not valid UTF-8
    }
    return count;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tapirex-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        Work = Root / "work";
        fs::create_directory(Work);
    }
    void TearDown() override { fs::remove_all(Root); }

    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(Work / name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& name) const {
        std::ifstream in(Work / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Work)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs tapirex-cli in the work directory; stdin is empty, stdout and stderr are files.
    CliRun Run(const std::vector<std::string>& args) const {
        std::vector<std::string> all{TAPIREX_CLI};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::string outName = (Root / "stdout").string();
        std::string errName = (Root / "stderr").string();
        std::string workName = Work.string();

        pid_t child = fork();
        if (child == 0) {
            int in = open("/dev/null", O_RDONLY);
            int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || err < 0 || chdir(workName.c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        CliRun run;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return run;
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        auto slurp = [](const std::string& name) {
            std::ifstream in(name, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        };
        run.Out = slurp(outName);
        run.Err = slurp(errName);
        return run;
    }

    // As Run, but stderr is a terminal: what the program wrote to it.
    CliRun RunOnTerminal(const std::vector<std::string>& args) const {
        CliRun run;
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
        // Opened before the fork, so that the terminal has a user until the child ends.
        int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        if (terminal < 0) return run;
        std::vector<std::string> all{TAPIREX_CLI};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::string outName = (Root / "stdout").string();
        std::string workName = Work.string();
        pid_t child = fork();
        if (child == 0) {
            int in = open("/dev/null", O_RDONLY);
            int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (in < 0 || out < 0 || chdir(workName.c_str()) != 0) _exit(126);
            dup2(in, 0);
            dup2(out, 1);
            dup2(terminal, 2);
            close(terminal);
            close(master);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(terminal);
        char buffer[4096];
        for (;;) {  // read while it runs, so that a full terminal cannot stop it
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) {
                run.Err.append(buffer, static_cast<size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // EIO: the child has closed the terminal
            }
        }
        close(master);
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return run;
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(outName, std::ios::binary);
        run.Out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }

    fs::path Root;
    fs::path Work;  // holds only the files of the run, so that leftovers show
};

using Lines = std::vector<std::string>;

TEST_F(CliTest, EncodeLowerCaseCasRunsTheBasicEncoder) {
    WriteFile("game.cas", std::string("\xFF\x0A\x80\x0A\x00\x91 \"HI\"\x00\x00\x00", 14));
    CliRun run = Run({"encode", "game.cas"});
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
        CliRun run = Run({"encode", c.source});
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
    CliRun run = Run({"encode", "--quiet", "x.txt"});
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
        CliRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, "\u25A0 Cannot open missing.txt: No such file or directory\n");
        EXPECT_EQ(run.Out.find("Cannot"), std::string::npos);
        EXPECT_EQ(run.Out.find("Sucessfully"), std::string::npos);
        if (quiet) {
            EXPECT_EQ(run.Out, "");
        } else {
            EXPECT_EQ(LinesOf(run.Out).front(), "\u25A0 Reading file missing.txt");
        }
        EXPECT_TRUE(Entries().empty());
    }
}

// A log line keeps 100 characters, markup included, and is never cut inside a character;
// the failure on stderr keeps its whole reason.
TEST_F(CliTest, LongLogLinesAreCutToTheLogWidthButFailuresAreNot) {
    std::string stem;
    for (int i = 0; i < 90; ++i) stem += "\u0416";  // Ж, two bytes each
    std::string source = stem + ".txt";
    WriteFile(source, "");
    CliRun run = Run({"encode", source});
    EXPECT_EQ(run.ExitCode, 1);
    Lines lines = LinesOf(run.Out);
    ASSERT_FALSE(lines.empty());
    // "|31|" takes 4 of the 100 characters, "■ Reading file " 15 more.
    EXPECT_EQ(lines.front(), "\u25A0 Reading file " + stem.substr(0, 81 * 2));
    for (const std::string& line : lines) EXPECT_LE(CharCount(line), 96u) << line;
    EXPECT_EQ(run.Err, "\u25A0 Cannot convert " + source + ": the file is empty\n");
    EXPECT_EQ(Entries(), Lines{source});
}

TEST_F(CliTest, UnknownExtensionIsAUsageErrorThatListsTheKnownOnes) {
    for (const char* source : {"X.EXE", "X"}) {
        SCOPED_TRACE(source);
        WriteFile(source, "MZ");
        CliRun run = Run({"encode", source});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        for (const char* ext : {".TXT", ".BAS", ".PAS", ".DOC", ".CAS", ".COM", ".BIN", "--type"}) {
            EXPECT_NE(run.Err.find(ext), std::string::npos) << ext << " missing in " << run.Err;
        }
        EXPECT_FALSE(fs::exists(Work / (std::string(source) + ".RAW")));
        fs::remove(Work / source);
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
        fs::remove(Work / "X.RAW");
        CliRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_NE(run.Out.find(std::string("MSX tape ") + c.kind + " X.RAW"), std::string::npos)
            << run.Out;
        EXPECT_FALSE(ReadFile("X.RAW").empty());
    }
}

TEST_F(CliTest, FileAfterDoubleDashMayStartWithADash) {
    WriteFile("-x.txt", "hi\r\n");
    CliRun run = Run({"encode", "-q", "--", "-x.txt"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(fs::exists(Work / "-x.RAW"));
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
        CliRun run = Run(args);
        std::string shown = testing::PrintToString(args);
        EXPECT_EQ(run.ExitCode, 2) << shown;
        EXPECT_EQ(run.Out, "") << shown;
        EXPECT_EQ(run.Err.rfind("tapirex-cli: ", 0), 0u) << shown << ": " << run.Err;
        EXPECT_NE(run.Err.find("--help"), std::string::npos) << shown;
    }
    EXPECT_EQ(Entries(), (Lines{"x.txt", "y.txt"}));
    EXPECT_NE(Run({"encode", "x.txt", "--type", "bogus"}).Err.find("bogus"), std::string::npos);
}

TEST_F(CliTest, HelpDescribesTheUsage) {
    CliRun overview = Run({"--help"});
    EXPECT_EQ(overview.ExitCode, 0);
    EXPECT_EQ(overview.Err, "");
    EXPECT_EQ(overview.Out.rfind("Usage: tapirex-cli COMMAND", 0), 0u) << overview.Out;
    for (const char* command : {"encode", "decode", "recode", "phase1", "phase2", "extract"}) {
        EXPECT_NE(overview.Out.find(std::string("  ") + command + " "), std::string::npos)
            << command;
    }
    EXPECT_NE(overview.Out.find("Exit status"), std::string::npos);

    CliRun encode = Run({"encode", "--help"});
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
    CliRun plain = Run({"encode", "x.txt"});
    EXPECT_EQ(plain.ExitCode, 0);
    EXPECT_EQ(plain.Err, "");

    CliRun shown = RunOnTerminal({"encode", "x.txt"});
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
    CliRun run = Run({"encode", "GAME.RAW", "--type", "text"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "\u25A0 Cannot convert GAME.RAW: its output GAME.RAW is the same file\n");
    EXPECT_EQ(ReadFile("GAME.RAW"), recording);

    // SAME.TXT is another name of SAME.RAW, its output.
    WriteFile("SAME.RAW", recording);
    ASSERT_EQ(link((Work / "SAME.RAW").c_str(), (Work / "SAME.TXT").c_str()), 0);
    run = Run({"encode", "SAME.TXT"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "\u25A0 Cannot convert SAME.TXT: its output SAME.RAW is the same file\n");
    EXPECT_EQ(ReadFile("SAME.RAW"), recording);
    EXPECT_EQ(Entries(), (Lines{"GAME.RAW", "SAME.RAW", "SAME.TXT"}));
}

}  // namespace
