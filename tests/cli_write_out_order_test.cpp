// When tapirex-cli writes its files out to the disk, as strace sees the real binary do it: a
// folder's files all reach the disk (one syncfs) before the first of them takes its name, and
// the folder itself after the last; a single file is written out on its own before its rename.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "cli_fixture.h"

namespace {

constexpr const char* kStrace = "/usr/bin/strace";
// The calls that write a file out or give it its name (renameat2 without replacing, link and
// unlink where the file system refuses that).
constexpr const char* kTracedCalls =
    "trace=fsync,fdatasync,syncfs,rename,renameat,renameat2,linkat";

class CliWriteOutOrderTest : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        if (access(kStrace, X_OK) != 0 ||
            RunProcess(kStrace, {"-o", "/dev/null", "/bin/true"}).ExitCode != 0) {
            GTEST_SKIP() << "strace cannot trace here";
        }
    }

    // The traced calls of one run of tapirex-cli, each shortened to its name and, for a
    // rename, the name given: "syncfs", "fsync", "rename OUT/A.BIN".
    std::vector<std::string> TracedCalls(const std::vector<std::string>& args) const {
        std::vector<std::string> strace{"-f", "-qq", "-o", Path("trace"), "-e", kTracedCalls,
                                        TAPIREX_CLI};
        strace.insert(strace.end(), args.begin(), args.end());
        const ProcessRun run = RunProcess(kStrace, strace, Dir);
        EXPECT_TRUE(run.ExitCode == 0 || run.ExitCode == 3) << run.Err;
        std::vector<std::string> calls;
        std::string text = ReadFile("trace");
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            at = end + 1;
            // "syncfs(4) = 0", after the process's number where it made a thread.
            const size_t open = line.find('(');
            if (open == std::string::npos) continue;
            const size_t space = line.rfind(' ', open);
            const size_t start = space == std::string::npos ? 0 : space + 1;
            std::string call = line.substr(start, open - start);
            if (call.starts_with("rename") || call == "linkat") {
                // The last quoted name is the one given.
                const size_t close = line.rfind('"');
                const size_t quote = line.rfind('"', close - 1);
                call = "rename " + line.substr(quote + 1, close - quote - 1);
            }
            calls.push_back(call);
        }
        return calls;
    }
};

// Every rename of a folder's files comes after all of them reached the disk in one syncfs,
// with no fsync of a file on its own; the folder's fsync comes last.
TEST_F(CliWriteOutOrderTest, AFolderIsWrittenOutInOneGoBeforeAnyRename) {
    WriteFileText(Path("GAME.BIN"), std::string(40, 'g'));
    constexpr int kFiles = 30;
    std::vector<std::string> pack{"pack", "--quiet", "-o", "T.tsx"};
    for (int i = 0; i < kFiles; ++i) pack.push_back("GAME.BIN");
    ASSERT_EQ(Run(pack).ExitCode, 0);
    ASSERT_EQ(Run({"encode", "--quiet", "T.tsx", "-o", "T.RAW"}).ExitCode, 0);
    struct Case {
        std::vector<std::string> args;
        std::string folder;
        int renames;
    };
    const std::vector<Case> cases{
        {{"unpack", "--quiet", "T.tsx", "-o", "OUT"}, "OUT/", kFiles},
        {{"rescue", "--quiet", "T.RAW"}, "T.RAW.files/", kFiles + 2},  // tape.cas, tape.tsx
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const std::vector<std::string> calls = TracedCalls(c.args);
        std::vector<std::string> expected{"syncfs"};
        for (int i = 0; i < c.renames; ++i) expected.push_back("rename");
        expected.push_back("fsync");
        std::vector<std::string> seen;
        for (const std::string& call : calls) {
            if (!call.starts_with("rename")) {
                seen.push_back(call);
                continue;
            }
            EXPECT_TRUE(call.starts_with("rename " + c.folder)) << call;
            seen.push_back("rename");
        }
        EXPECT_EQ(seen, expected);
    }
}

// A single output keeps its own fsync before its rename, and no syncfs.
TEST_F(CliWriteOutOrderTest, ASingleFileIsWrittenOutOnItsOwn) {
    WriteFileText(Path("GAME.BIN"), std::string(40, 'g'));
    const std::vector<std::string> calls =
        TracedCalls({"pack", "--quiet", "-o", "T.cas", "GAME.BIN"});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "fsync");
    EXPECT_TRUE(calls[1].starts_with("rename")) << calls[1];
    EXPECT_TRUE(calls[1].ends_with("T.cas")) << calls[1];
    EXPECT_EQ(calls[2], "fsync");  // the folder
}

}  // namespace
