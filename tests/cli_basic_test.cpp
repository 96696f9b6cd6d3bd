// tapirex-cli bas, list and decode with BASIC programs: the real binary, its output
// streams in files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

struct CliRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

Lines LinesOf(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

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

class CliBasicTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tapirex-cli-basic-XXXXXX").string();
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
    Lines Entries() const {
        Lines names;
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

    fs::path Root;
    fs::path Work;  // holds only the files of the run, so that leftovers show
};

// FILE is the current file: whatever its extension, the CAS name is read and the BAS
// name written beside it.
TEST_F(CliBasicTest, BasListsTheImageBesideTheCurrentFile) {
    WriteFile("GAME.CAS", kImage);
    for (const char* current : {"GAME.RAW", "GAME", "GAME.CAS", "GAME.BAS"}) {
        SCOPED_TRACE(current);
        fs::remove(Work / "GAME.BAS");
        CliRun run = Run({"bas", current});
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
    CliRun run = Run({"bas", "CUT"});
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
        {nullptr, "\u25A0 Cannot open GAME.CAS: No such file or directory\n"},
        {"", "\u25A0 Cannot convert GAME.CAS: the file is empty\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        fs::remove(Work / "GAME.CAS");
        if (c.content) WriteFile("GAME.CAS", c.content);
        CliRun run = Run({"bas", "GAME.RAW"});
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.failure);
        EXPECT_EQ(LinesOf(run.Out), (Lines{
                                        "\u25A0 Open file GAME.CAS for reading",
                                        "\u25A0 Processing BAS file create GAME.BAS",
                                    }));
        EXPECT_FALSE(fs::exists(Work / "GAME.BAS"));
        EXPECT_EQ(Run({"bas", "-q", "GAME.RAW"}).Out, "");
    }
}

// Raw, stdout carries the bytes of the BAS file; --utf8 makes them readable in a terminal,
// the PC's glyphs for control bytes included.
TEST_F(CliBasicTest, ListPrintsTheListing) {
    WriteFile("GAME.CAS", kImage);
    CliRun raw = Run({"list", "GAME.CAS"});
    EXPECT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_EQ(raw.Err, "");
    EXPECT_EQ(raw.Out, kListing);

    CliRun utf8 = Run({"list", "--utf8", "GAME.CAS"});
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
    CliRun run = Run({"list", "prog.bin"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Out, kListing);
    EXPECT_EQ(Entries(), (Lines{"prog.bin"}));
}

TEST_F(CliBasicTest, ListOfACutImageWarnsOnStderr) {
    WriteFile("CUT.CAS", kImage.substr(0, 6));  // inside line 10's body
    CliRun run = Run({"list", "CUT.CAS", "--utf8"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "10 PRINT\n");
    EXPECT_EQ(run.Err, "The program image CUT.CAS ends early, in line 10\n");

    WriteFile("CUT.CAS", kImage.substr(0, 2));  // inside the first link
    run = Run({"list", "CUT.CAS"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "The program image CUT.CAS ends early\n");
}

TEST_F(CliBasicTest, ListFailures) {
    WriteFile("EMPTY.CAS", "");
    struct Case { std::vector<std::string> args; int exitCode; std::string err; };
    const Case cases[] = {
        {{"list", "MISSING.CAS"}, 1, "Cannot open MISSING.CAS: No such file or directory\n"},
        {{"list", "EMPTY.CAS", "--utf8"}, 1, "Cannot convert EMPTY.CAS: the file is empty\n"},
    };
    for (const Case& c : cases) {
        CliRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, c.err);
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"list", "EMPTY.CAS", "--utf9"}}) {
        CliRun run = Run(args);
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
    fs::remove(Work / "GAME.CAS");
    CliRun run = Run({"decode", "GAME.RAW"});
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
    fs::remove(Work / "NOTE.TXT");
    run = Run({"decode", "NOTE.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadFile("NOTE.TXT"), "10 PRINT 1\r\n");
    EXPECT_EQ(run.Out.find("BAS file"), std::string::npos) << run.Out;
    EXPECT_FALSE(fs::exists(Work / "NOTE.BAS"));
}

}  // namespace
