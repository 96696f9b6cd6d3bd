// tapirex-cli rescue --each, the real binary: a box of tapes gives for each recording what
// `rescue RECORDING` gives alone (its lines, its folder, its JSON, its page), in the order
// given whatever the threads, then the table; the worst exit status; the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "format/cassette.h"

namespace {

namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::string>;  // path in the scratch folder: bytes

class CliRescueEachTest : public CliFixture {
protected:
    // CLEAN.RAW holds a text file and a custom block, DAMAGED.RAW the same with a stretch of
    // the text silenced, SILENT.RAW a second of silence; NONE.RAW does not exist.
    void SetUp() override {
        CliFixture::SetUp();
        std::string text;
        for (int i = 0; i < 30; ++i) text += "hello world\r\n";
        WriteFile("README.TXT", text);
        WriteFile("LOADER.DAT", "LDATA");
        ASSERT_EQ(Run({"pack", "-o", "T.cas", "README.TXT", "LOADER.DAT"}).ExitCode, 0);
        ASSERT_EQ(Run({"encode", "T.cas"}).ExitCode, 0);
        std::string raw = ReadFile("T.RAW");
        WriteFile("CLEAN.RAW", raw);
        // 10.0 to 10.2 s: inside the text's data block, which runs to 17 s.
        const size_t from = 10 * cassette::kSampleRate * 2, to = from + cassette::kSampleRate * 2 / 5;
        ASSERT_GT(raw.size(), to);
        std::fill(raw.begin() + from, raw.begin() + to, '\0');
        WriteFile("DAMAGED.RAW", raw);
        WriteFile("SILENT.RAW", std::string(cassette::kSampleRate * 2, '\0'));
        for (const char* name : {"README.TXT", "LOADER.DAT", "T.cas", "T.RAW"}) fs::remove(Path(name));
        Inputs = Entries();
    }

    // Every file the runs wrote, by its path.
    Snapshot Outputs() const {
        Snapshot files;
        for (const auto& entry : fs::recursive_directory_iterator(Dir)) {
            const std::string name = fs::relative(entry.path(), Dir).string();
            if (entry.is_regular_file() && !IsInput(name)) files[name] = ReadFile(name);
        }
        return files;
    }
    void RemoveOutputs() const {
        for (const std::string& name : Entries()) {
            if (!IsInput(name)) fs::remove_all(Path(name));
        }
    }
    bool IsInput(const std::string& name) const {
        return std::find(Inputs.begin(), Inputs.end(), name) != Inputs.end();
    }

    // What `rescue` gives alone for each recording, one after the other: its stdout and
    // stderr run after run, its outputs, its exit statuses.
    struct Singles {
        std::string Out, Err;
        Snapshot Files;
        std::vector<int> Statuses;
    };
    Singles RunAlone(const std::vector<std::string>& recordings,
                     const std::vector<std::string>& options) const {
        Singles singles;
        for (const std::string& recording : recordings) {
            std::vector<std::string> args{"rescue", recording};
            for (std::string option : options) {
                // The options of one tape as --each gives them to it.
                const std::string name = "{NAME}";
                if (size_t at = option.find(name); at != std::string::npos) {
                    option.replace(at, name.size(), recording);
                }
                args.push_back(option);
            }
            ProcessRun run = Run(args);
            singles.Out += run.Out;
            singles.Err += run.Err;
            singles.Statuses.push_back(run.ExitCode);
        }
        singles.Files = Outputs();
        RemoveOutputs();
        return singles;
    }

    // The object of a single --json run on one line, as --each prints it.
    static std::string OneLine(std::string json) {
        for (auto [from, to] : {std::pair<std::string, std::string>{",\n  ", ", "},
                                {"[\n  ", "["},
                                {"\n]", "]"}}) {
            for (size_t at; (at = json.find(from)) != std::string::npos;) json.replace(at, from.size(), to);
        }
        return json;
    }

    std::vector<std::string> Inputs;
};

const std::vector<std::string> kBox{"CLEAN.RAW", "DAMAGED.RAW", "SILENT.RAW", "NONE.RAW"};

// The lines of every tape whole, in the order given on three threads, then the table; the
// folders as single runs write them; the worst exit status, 1 for a tape that gave nothing.
TEST_F(CliRescueEachTest, EachTapeIsRescuedAsItWouldBeAlone) {
    const Singles alone = RunAlone(kBox, {});
    EXPECT_EQ(alone.Statuses, (std::vector<int>{0, 3, 1, 1}));
    std::vector<std::string> args{"rescue", "--each", "-j", "3"};
    args.insert(args.end(), kBox.begin(), kBox.end());
    ProcessRun box = Run(args);
    EXPECT_EQ(box.ExitCode, 1);
    EXPECT_EQ(box.Out, alone.Out + "\n" +
                           "recording    files found  damaged files  status\n"
                           "CLEAN.RAW              2              0  no damage\n"
                           "DAMAGED.RAW            2              1  damaged\n"
                           "SILENT.RAW             0              0  nothing found\n"
                           "NONE.RAW               -              -  failed: No such file or "
                           "directory\n");
    EXPECT_EQ(box.Err, alone.Err);
    EXPECT_EQ(Outputs(), alone.Files);
    EXPECT_EQ(alone.Files.count("CLEAN.RAW.files/01-README.TXT"), 1u);
}

// One JSON object per recording per line, in the order given: a single run's object, or
// the failure of a tape that has none.
TEST_F(CliRescueEachTest, JsonGivesALinePerRecording) {
    const Singles alone = RunAlone({"CLEAN.RAW", "DAMAGED.RAW", "SILENT.RAW"}, {"--json"});
    for (const char* threads : {"1", "4"}) {
        RemoveOutputs();
        std::vector<std::string> args{"rescue", "--each", "--json", "-j", threads};
        args.insert(args.end(), kBox.begin(), kBox.end());
        ProcessRun box = Run(args);
        EXPECT_EQ(box.ExitCode, 1) << threads;
        EXPECT_EQ(box.Out, OneLine(alone.Out) +
                               "{\"recordings\": [\"NONE.RAW\"], \"failed\": \"Cannot open "
                               "NONE.RAW: No such file or directory\"}\n")
            << threads;
        EXPECT_EQ(box.Err, alone.Err + "tapirex-cli: Cannot open NONE.RAW: No such file or "
                                       "directory\n");
        EXPECT_EQ(Outputs(), alone.Files) << threads;
    }
}

// The worst tape sets the exit status; --quiet prints only failures, no table; a long name
// keeps its start and end in the table.
TEST_F(CliRescueEachTest, TheWorstTapeSetsTheExitStatus) {
    struct Case {
        std::vector<std::string> Recordings;
        int Status;
    };
    for (const Case& c : std::vector<Case>{{{"CLEAN.RAW"}, 0},
                                           {{"CLEAN.RAW", "DAMAGED.RAW"}, 3},
                                           {{"DAMAGED.RAW", "SILENT.RAW", "CLEAN.RAW"}, 1}}) {
        std::vector<std::string> args{"rescue", "--each", "--quiet"};
        args.insert(args.end(), c.Recordings.begin(), c.Recordings.end());
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, c.Status) << testing::PrintToString(c.Recordings);
        EXPECT_EQ(run.Out, "");
        RemoveOutputs();
    }
    fs::copy_file(Path("CLEAN.RAW"), Path("A-VERY-LONG-NAME-OF-A-RECORDING-SIDE-A.RAW"));
    ProcessRun run = Run({"rescue", "--each", "A-VERY-LONG-NAME-OF-A-RECORDING-SIDE-A.RAW"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.ends_with("\nrecording                         files found  damaged files  "
                                  "status\n"
                                  "A-VERY-LON…-RECORDING-SIDE-A.RAW            2              0  "
                                  "no damage\n"))
        << run.Out;
}

// Combinations that make no sense are usage errors, and nothing is read or written.
TEST_F(CliRescueEachTest, BoxesThatMakeNoSenseAreRefused) {
    fs::create_directory(Path("b"));
    fs::copy_file(Path("CLEAN.RAW"), Path("b/CLEAN.RAW"));
    Inputs = Entries();
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    for (const Case& c : std::vector<Case>{
             {{"CLEAN.RAW", "-j", "2"}, "-j works only with --each"},
             {{"--each", "CLEAN.RAW", "-j", "0"}, "-j takes a count of threads from 1 to 1024, not 0"},
             {{"--each", "CLEAN.RAW", "-j", "two"}, "-j takes a count of threads from 1 to 1024, not two"},
             {{"--each", "CLEAN.RAW", "./CLEAN.RAW"},
              "--each: CLEAN.RAW and ./CLEAN.RAW are the same recording"},
             {{"--each", "CLEAN.RAW", "b/CLEAN.RAW", "-o", "out"},
              "--each: CLEAN.RAW and b/CLEAN.RAW have one name, and their files would go together"},
             {{"--each", "CLEAN.RAW", "--report", "CLEAN.RAW.html"},
              "--each: the report of CLEAN.RAW would be the index CLEAN.RAW.html"},
         }) {
        std::vector<std::string> args{"rescue"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(c.Args);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "tapirex-cli: " + c.Message + "\nTry 'tapirex-cli --help'.\n");
    }
    // Without -o each goes beside its own recording: the same name is no clash then.
    EXPECT_EQ(Run({"rescue", "--each", "--quiet", "CLEAN.RAW", "b/CLEAN.RAW"}).ExitCode, 0);
    EXPECT_TRUE(fs::exists(Path("b/CLEAN.RAW.files/tape.cas")));
    // A page that would replace a recording of the box fails before anything is read.
    RemoveOutputs();
    ProcessRun page = Run({"rescue", "--each", "CLEAN.RAW", "SILENT.RAW", "--report", "SILENT.RAW"});
    EXPECT_EQ(page.ExitCode, 1);
    EXPECT_EQ(page.Err, "tapirex-cli: Cannot write SILENT.RAW: it is the recording SILENT.RAW\n");
    EXPECT_FALSE(fs::exists(Path("CLEAN.RAW.files")));
}

// With -o, --report and --plot each tape gets its folder, its page and its pictures as
// `rescue RECORDING -o out/NAME.files --report pages/NAME.html --plot pics/NAME.pictures`
// would write them, and the index links the pages written.
TEST_F(CliRescueEachTest, EachTapeGetsItsPageAndTheIndexLinksThem) {
    fs::create_directory(Path("pages"));
    Inputs = Entries();
    const std::vector<std::string> recordings{"CLEAN.RAW", "SILENT.RAW", "NONE.RAW"};
    // The box makes out/ and pics/ when missing; a single run wants them there.
    fs::create_directory(Path("out"));
    fs::create_directory(Path("pics"));
    const Singles alone = RunAlone(recordings, {"-o", "out/{NAME}.files", "--report",
                                                "pages/{NAME}.html", "--plot", "pics/{NAME}.pictures"});
    ProcessRun box = Run({"rescue", "--each", "CLEAN.RAW", "SILENT.RAW", "NONE.RAW", "-o", "out",
                          "--report", "pages/index.html", "--plot", "pics"});
    EXPECT_EQ(box.ExitCode, 1);
    EXPECT_EQ(box.Err, alone.Err);
    EXPECT_TRUE(box.Out.ends_with("■ Wrote the index pages/index.html\n")) << box.Out;
    Snapshot files = Outputs();
    const std::string index = files["pages/index.html"];
    files.erase("pages/index.html");
    EXPECT_EQ(files, alone.Files);
    EXPECT_EQ(files.count("pics/CLEAN.RAW.pictures/level.png"), 1u);
    EXPECT_EQ(files.count("pages/SILENT.RAW.html"), 1u);
    EXPECT_NE(index.find("<tr><td><a href=\"./CLEAN.RAW.html\">CLEAN.RAW</a></td><td class=\"n\">2"
                         "</td><td class=\"n\">0</td><td>no damage</td></tr>"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<a href=\"./SILENT.RAW.html\">SILENT.RAW</a>"), std::string::npos);
    EXPECT_NE(index.find("<tr><td>NONE.RAW</td><td class=\"n\">-</td><td class=\"n\">-</td>"
                         "<td>failed: No such file or directory</td></tr>"),
              std::string::npos)
        << index;
    EXPECT_EQ(index.find("<script"), std::string::npos);
}

}  // namespace

namespace {

// On a terminal the box counts the tapes rescued on stderr, and the count leaves no trace
// in the lines; elsewhere stderr holds only the failures.
TEST_F(CliRescueEachTest, ATerminalShowsHowManyTapesAreRescued) {
    ProcessRun run = RunOnTerminal({"rescue", "--each", "--quiet", "CLEAN.RAW", "SILENT.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("0 of 2 tapes rescued"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("2 of 2 tapes rescued"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("tapirex-cli: No file was found on the tape in SILENT.RAW"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(Run({"rescue", "--each", "--quiet", "--force", "CLEAN.RAW", "SILENT.RAW"}).Err,
              "tapirex-cli: No file was found on the tape in SILENT.RAW\n");
}

}  // namespace
