// How tapirex-cli writes a folder of files, the real binary: a link placed in the folder is
// never followed, a target that cannot be replaced stops the run before any file is, and a
// full disk midway leaves every older file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "file_failures.h"

namespace {

namespace fs = std::filesystem;

class CliFolderWritesTest : public CliFixture {
protected:
    // NOTE.TXT of some 3 kB packed into TAPE.cas, and TAPE.cas recorded as TAPE.RAW.
    void RecordText(const std::string& tape = "T", const std::string& line = "a line") const {
        std::string text;
        for (int i = 0; i < 200; ++i) text += line + " of a note\r\n";
        WriteFile("NOTE.TXT", text);
        ASSERT_EQ(Run({"pack", "-o", tape + ".cas", "NOTE.TXT"}).ExitCode, 0);
        ASSERT_EQ(Run({"encode", tape + ".cas"}).ExitCode, 0);
    }
    // The names in the folder that start as a temporary does.
    std::vector<std::string> Temporaries(const std::string& folder) const {
        std::vector<std::string> found;
        for (const std::string& name : DirEntries(Path(folder))) {
            if (name.starts_with(".tapirex-")) found.push_back(name);
        }
        return found;
    }
};

// --force replaces a link in the folder itself: the file it leads to stays as it was, and
// one that leads nowhere makes no file outside the folder.
TEST_F(CliFolderWritesTest, ALinkInTheFolderIsNeverFollowed) {
    RecordText();
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        std::string linked;  // a file the command writes
        std::string dangling;
    };
    const std::vector<Case> cases = {
        {{"rescue", "T.RAW", "--force", "--quiet"}, "T.RAW.files", "01-NOTE.TXT", "tape.tsx"},
        {{"unpack", "T.cas", "-o", "out", "--force", "--quiet"}, "out", "NOTE.TXT", ""},
        {{"rescue", "T.RAW", "-o", "res", "--plot", "plots", "--quiet"}, "plots", "level.png",
         "01-NOTE-halfwaves.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " into " + c.folder);
        WriteFile("victim", "victim");
        fs::remove(Path("outside"));
        fs::create_directory(Path(c.folder));
        ASSERT_EQ(symlink("../victim", Path(c.folder + "/" + c.linked).c_str()), 0);
        if (!c.dangling.empty()) {
            ASSERT_EQ(symlink("../outside", Path(c.folder + "/" + c.dangling).c_str()), 0);
        }
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
        EXPECT_EQ(ReadFile("victim"), "victim");
        EXPECT_FALSE(fs::exists(Path("outside")));
        for (const std::string& name : {c.linked, c.dangling}) {
            if (name.empty()) continue;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path(c.folder + "/" + name))))
                << name;
        }
    }
}

// A read-only tape.tsx stops a forced rescue before it writes anything: the other files
// of the folder stay as they were.
TEST_F(CliFolderWritesTest, AReadOnlyTargetStopsTheRescueFirst) {
    RecordText();
    ASSERT_EQ(Run({"rescue", "T.RAW", "--quiet"}).ExitCode, 0);
    WriteFile("T.RAW.files/01-NOTE.TXT", "mine");
    ASSERT_EQ(chmod(Path("T.RAW.files/tape.tsx").c_str(), 0444), 0);
    ProcessRun run = Run({"rescue", "T.RAW", "--force", "--quiet"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: Cannot replace T.RAW.files/tape.tsx: it is read-only\n");
    EXPECT_EQ(ReadFile("T.RAW.files/01-NOTE.TXT"), "mine");
    EXPECT_EQ(Temporaries("T.RAW.files"), std::vector<std::string>{});
}

// A disk that fills while the files are written (here the file size limit, which fails a
// write as a full disk does) puts none of them in place: the older ones all stay, and the
// new ones are gone.
TEST_F(CliFolderWritesTest, AFullDiskLeavesEveryOlderFile) {
    RecordText();
    ASSERT_EQ(Run({"rescue", "T.RAW", "--quiet"}).ExitCode, 0);
    const std::string oldCas = ReadFile("T.RAW.files/tape.cas");
    WriteFile("T.RAW.files/01-NOTE.TXT", "mine");
    fs::remove(Path("T.RAW.files/tape.tsx"));
    // Room for the note, not for the tape's container, which holds it and more.
    const auto limit = static_cast<rlim_t>(ReadFile("NOTE.TXT").size() + 64);
    ProcessRun run;
    {
        FileSizeLimit full(limit);
        ASSERT_TRUE(full.Set);
        run = Run({"rescue", "T.RAW", "--force", "--quiet"});
    }
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: Cannot write T.RAW.files/tape.cas: File too large; "
                       "nothing was written\n");
    EXPECT_EQ(ReadFile("T.RAW.files/01-NOTE.TXT"), "mine");
    EXPECT_EQ(ReadFile("T.RAW.files/tape.cas"), oldCas);
    EXPECT_FALSE(fs::exists(Path("T.RAW.files/tape.tsx")));
    EXPECT_EQ(Temporaries("T.RAW.files"), std::vector<std::string>{});
}

// Two rescues of different tapes into one folder at once: one of them writes all of its
// files, the other fails and replaces none of them, however their writes meet.
TEST_F(CliFolderWritesTest, TwoRunsIntoOneFolderNeverBothSucceed) {
    RecordText("A", "tape A");
    const std::string textA = ReadFile("NOTE.TXT");
    RecordText("B", "tape B");
    const std::string textB = ReadFile("NOTE.TXT");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(Path("out"));
        ProcessRun a, b;
        std::thread other([&] { b = Run({"rescue", "B.RAW", "-o", "out", "--quiet"}); });
        a = Run({"rescue", "A.RAW", "-o", "out", "--quiet"});
        other.join();
        ASSERT_NE(a.ExitCode == 0, b.ExitCode == 0) << a.Err << b.Err;
        const ProcessRun& lost = a.ExitCode == 0 ? b : a;
        EXPECT_TRUE(lost.Err.find("exists already; nothing was written") != std::string::npos ||
                    lost.Err.find("another program made it meanwhile; nothing was written") !=
                        std::string::npos)
            << lost.Err;
        EXPECT_EQ(ReadFile("out/01-NOTE.TXT"), a.ExitCode == 0 ? textA : textB);
        EXPECT_EQ(ReadFile("out/tape.cas"), ReadFile(a.ExitCode == 0 ? "A.cas" : "B.cas"));
        EXPECT_EQ(Temporaries("out"), std::vector<std::string>{});
    }
}

}  // namespace
