// Runs that end before their step does: tapirex-cli and tapirex ended by a signal or a
// lost terminal, a write beyond the file size limit, an input that would never come.
// None of them leaves a temporary file behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "process_runner.h"
#include "audio/recording_names.h"
#include "test_support.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// tapirex-cli started in `dir` and not waited for, as a shell starts it: stdin empty,
// stdout and stderr in files, every signal at its usual action and none held back, and
// the file size limit of `ulimit -f` when one is given.
class BackgroundRun {
public:
    BackgroundRun(const std::string& dir, const std::vector<std::string>& args,
                  std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        if (Out.Fd < 0 || Err.Fd < 0) return;
        std::vector<std::string> all{TAPIREX_CLI};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        Pid = fork();
        if (Pid != 0) return;
        // Only what may run between fork and exec.
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (fileSizeLimit) {
            rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(Out.Fd, 1) < 0 || dup2(Err.Fd, 2) < 0 ||
            chdir(dir.c_str()) != 0) {
            _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    ~BackgroundRun() {
        if (Running()) {
            kill(Pid, SIGKILL);
            waitpid(Pid, &Status, 0);
        }
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    bool Started() const { return Pid > 0; }
    bool Running() const { return Started() && !Ended; }
    // Waits for the end; false when the program still runs after `timeout`.
    bool WaitForEnd(std::chrono::milliseconds timeout = 10s) {
        return WaitFor([&] {
            if (!Ended && waitpid(Pid, &Status, WNOHANG) == Pid) Ended = true;
            return Ended;
        }, timeout);
    }
    // How it ended, as the shell's $? tells it: 128 + the signal that ended it.
    int ExitCode() const {
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    }
    std::string ErrText() const { return Err.Contents(); }

    pid_t Pid = -1;

private:
    process_runner::CaptureFile Out;
    process_runner::CaptureFile Err;
    int Status = 0;
    bool Ended = false;
};

class InterruptedRunTest : public TempDirTest {
protected:
    // Silence, as a sparse file: a step that reads it runs for many seconds and writes
    // almost nothing.
    void WriteLongSilence(const std::string& name) const {
        { std::ofstream create(Path(name)); }
        fs::resize_file(Path(name), uintmax_t(16) << 30);
    }
    // Whether the step's output file (its temporary) stands beside the input now.
    bool OutputBeside() const { return Entries().size() > 1; }
};

// Ended by a signal in the middle of a step, tapirex-cli removes its temporary file and
// ends as the signal would have ended it.
TEST_F(InterruptedRunTest, SignalDuringAStepOfTheCommandLineLeavesNoTemporary) {
    WriteLongSilence("LONG.MSR");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        BackgroundRun run(Dir, {"phase1", "LONG.MSR"});
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(WaitFor([&] { return OutputBeside(); })) << run.ErrText();
        ASSERT_EQ(kill(run.Pid, sig), 0);
        ASSERT_TRUE(run.WaitForEnd());
        EXPECT_EQ(run.ExitCode(), 128 + sig) << run.ErrText();
        EXPECT_EQ(Entries(), Names{"LONG.MSR"});
    }
}

// Beyond `ulimit -f` a write fails as on a full disk: the failure line, exit status 1,
// neither the output nor its temporary.
TEST_F(InterruptedRunTest, FileSizeLimitIsAFailedWrite) {
    WriteFileText(Path("GAME.TXT"), Repeat("10 PRINT \"HELLO\"\r\n", 10));
    BackgroundRun run(Dir, {"encode", "GAME.TXT"}, 64 * 1024);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(run.ExitCode(), 1);
    std::string err = run.ErrText();
    EXPECT_TRUE(err.ends_with("Cannot write GAME.RAW: File too large\n")) << err;
    EXPECT_EQ(Entries(), Names{"GAME.TXT"});
}

// A FIFO that nobody writes is refused at once, not waited for.
TEST_F(InterruptedRunTest, FifoInputIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(Path("GAME.RAW").c_str(), 0644), 0);
    BackgroundRun run(Dir, {"recode", "GAME.RAW"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitForEnd(5s)) << "still waiting for the FIFO";
    EXPECT_EQ(run.ExitCode(), 1);
    std::string err = run.ErrText();
    EXPECT_TRUE(err.ends_with("Cannot open GAME.RAW: it is not a regular file\n")) << err;
    EXPECT_EQ(Entries(), Names{"GAME.RAW"});
}

// tapirex in tmux, in the middle of Phase 1 on a long silence.
class InterruptedScreenRunTest : public InterruptedRunTest, protected TmuxSession {
protected:
    void TearDown() override {
        StopTmux();
        InterruptedRunTest::TearDown();
    }

    void StartPhase1() {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        WriteLongSilence("LONG.MSR");
        ProcessRun started = StartTmux(
            "interrupted", Dir, {80, 25},
            "env LANG=C.UTF-8 TERM=tmux-256color sh -c '\"$0\"; echo EXIT=$? > exit-status' " +
                Quote(TAPIREX_APP));
        ASSERT_EQ(started.ExitCode, 0) << started.Out;
        ASSERT_TRUE(WaitForText(" Alt-X Exit  F3 Open")) << Screen();
        Keys("F3");
        ASSERT_TRUE(WaitForText("Open file")) << Screen();
        ASSERT_TRUE(WaitFor([&] { return InputLine().find(std::string(" ") + RecordingWildcard() + " ") != std::string::npos; }))
            << Screen();
        Type("LONG.RAW");
        ASSERT_TRUE(WaitFor([&] {
            std::string line = InputLine();
            return line.find(" LONG.RAW ") != std::string::npos &&
                   line.find('*') == std::string::npos;
        })) << Screen();
        Keys("Enter");
        ASSERT_TRUE(WaitForText("Reading file " + Path("LONG.RAW"))) << Screen();
        Keys("M-d");
        ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
        Keys("1");
        ASSERT_TRUE(WaitFor([&] {
            Names entries = Entries();
            return std::any_of(entries.begin(), entries.end(), [](const std::string& name) {
                return name != "LONG.MSR" && !name.starts_with("tty-");
            });
        })) << ::testing::PrintToString(Entries()) << Screen();
        App = AppPid();
        ASSERT_GT(App, 0) << "tapirex is not to be found";
    }

    // The file dialog's input line: the row with its history icon.
    std::string InputLine() const {
        for (const std::string& row : LinesOf(Screen())) {
            if (row.find("▐↓▌") != std::string::npos) return row;
        }
        return {};
    }

    // The pid of tapirex running in the scratch directory.
    pid_t AppPid() const {
        std::error_code ignored;
        fs::path program = fs::canonical(TAPIREX_APP, ignored);
        for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
            std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            if (fs::read_symlink(entry.path() / "exe", ignored) == program &&
                fs::read_symlink(entry.path() / "cwd", ignored) == Dir) {
                return static_cast<pid_t>(std::stoi(name));
            }
        }
        return -1;
    }

    // Only the files of the run stay: the recording and the shell's records of the terminal.
    void ExpectNoTemporary() {
        ASSERT_GT(App, 0);
        EXPECT_TRUE(WaitFor([&] { return kill(App, 0) != 0; })) << "tapirex still runs";
        Names entries = Entries();
        std::erase_if(entries, [](const std::string& name) {
            return name.starts_with("tty-") || name == "exit-status";
        });
        EXPECT_EQ(entries, Names{"LONG.MSR"});
    }

    pid_t App = -1;
};

TEST_F(InterruptedScreenRunTest, SignalDuringAStepLeavesNoTemporary) {
    ASSERT_NO_FATAL_FAILURE(StartPhase1());
    if (IsSkipped()) return;
    ASSERT_GT(App, 0);
    ASSERT_EQ(kill(App, SIGTERM), 0);
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(Path("exit-status")) == "EXIT=143\n"; }))
        << ReadFileText(Path("exit-status")) << Screen();
    ExpectNoTemporary();
    ExpectTerminalRestored();
}

// The terminal goes away (its window is closed): SIGHUP.
TEST_F(InterruptedScreenRunTest, LostTerminalDuringAStepLeavesNoTemporary) {
    ASSERT_NO_FATAL_FAILURE(StartPhase1());
    if (IsSkipped()) return;
    StopTmux();
    ExpectNoTemporary();
}

}  // namespace
