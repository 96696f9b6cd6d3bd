// The terminal put back however the program ends, in a child process of its own for each
// way: what reaches the terminal, in which order, the modes set again, and how it ended.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>

#include "test_support.h"
#include "tv/terminal_restore_posix.h"

namespace {

// Where the child tells what happened, for the handlers that have nothing else to reach.
int LogFd = -1;

void LogCleanup() { WriteToTerminal(LogFd, "cleanup;"); }

// As the screen's own end does: the terminal is no longer taken once it has been put back.
void LogEnd(void*) {
    SetTerminalTaken(false);
    WriteToTerminal(LogFd, "end;");
}

// A pseudo terminal in the program's modes, its saved modes, and a log file as the
// terminal's output.
class TerminalRestoreTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(Master, 0);
        ASSERT_EQ(grantpt(Master), 0);
        ASSERT_EQ(unlockpt(Master), 0);
        Slave = open(ptsname(Master), O_RDWR | O_NOCTTY);
        ASSERT_GE(Slave, 0);
        ASSERT_EQ(tcgetattr(Slave, &Saved), 0);
        ASSERT_TRUE(Saved.c_lflag & ICANON);
        MakeRaw();
        LogFd = open(Path("log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(LogFd, 0);
    }
    void TearDown() override {
        close(LogFd);
        close(Slave);
        close(Master);
        TempDirTest::TearDown();
    }

    // Holds the terminal as a screen would, with "reset;" as the sequence that puts it back.
    void Hold() const {
        TTerminalHold hold;
        hold.InFd = Slave;
        hold.OutFd = LogFd;
        hold.Modes = &Saved;
        hold.ResetSequence = "reset;";
        hold.End = LogEnd;
        HoldTerminal(hold);
    }
    void MakeRaw() const {
        termios raw = Saved;
        cfmakeraw(&raw);
        ASSERT_EQ(tcsetattr(Slave, TCSANOW, &raw), 0);
    }
    bool ModesRestored() const {
        termios now{};
        return tcgetattr(Slave, &now) == 0 && (now.c_lflag & ICANON) && (now.c_lflag & ECHO);
    }

    int Master = -1;
    int Slave = -1;
    termios Saved{};
};

TEST_F(TerminalRestoreTest, SignalsPutTheTerminalBackAndEndTheProgram) {
    struct Case {
        int Signal;
        bool Cleanup;  // one is registered
        bool Taken;    // the terminal is in the program's modes
        const char* Log;
    };
    const Case cases[] = {
        {SIGINT, true, true, "cleanup;reset;"},
        {SIGTERM, true, true, "cleanup;reset;"},
        {SIGHUP, true, true, "cleanup;reset;"},
        {SIGTERM, false, true, "reset;"},
        // A shell started from the program has the terminal: it stays as it is.
        {SIGTERM, true, false, "cleanup;"},
        // A crash puts the terminal back, but runs nothing more of the program's.
        {SIGSEGV, true, true, "reset;"},
        {SIGABRT, true, true, "reset;"},
        {SIGBUS, false, true, "reset;"},
        {SIGFPE, false, true, "reset;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sigabbrev_np(c.Signal) + std::string(c.Cleanup ? " cleanup" : "") +
                     (c.Taken ? " taken" : ""));
        ASSERT_EQ(ftruncate(LogFd, 0), 0);
        MakeRaw();
        EXPECT_EXIT(
            {
                Hold();
                if (c.Cleanup) SetEndingSignalCleanup(LogCleanup);
                if (!c.Taken) SetTerminalTaken(false);
                raise(c.Signal);
            },
            ::testing::KilledBySignal(c.Signal), "");
        EXPECT_EQ(ReadFileText(Path("log")), c.Log);
        EXPECT_EQ(ModesRestored(), c.Taken);
    }
}

// A terminal gone without a SIGHUP ends the program as SIGHUP does: the cleanup, the terminal
// put back while one is held, and the end by SIGHUP, also where SIGHUP was ignored.
TEST_F(TerminalRestoreTest, EndingAsOnHangUpIsEndingBySighup) {
    struct Case {
        bool Held;
        bool Ignored;  // SIGHUP, before anything
        const char* Log;
    };
    const Case cases[] = {
        {true, false, "cleanup;reset;"},
        {true, true, "cleanup;reset;"},
        {false, false, "cleanup;"},
        {false, true, "cleanup;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Held ? "held" : "not held") + (c.Ignored ? ", ignored" : ""));
        ASSERT_EQ(ftruncate(LogFd, 0), 0);
        MakeRaw();
        EXPECT_EXIT(
            {
                if (c.Ignored) signal(SIGHUP, SIG_IGN);
                if (c.Held) Hold();
                SetEndingSignalCleanup(LogCleanup);
                EndAsOnHangUp();
            },
            ::testing::KilledBySignal(SIGHUP), "");
        EXPECT_EQ(ReadFileText(Path("log")), c.Log);
        EXPECT_EQ(ModesRestored(), c.Held);
    }
}

TEST_F(TerminalRestoreTest, ExitAndUncaughtExceptionsEndTheScreenTheOrderlyWay) {
    EXPECT_EXIT(
        {
            Hold();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFileText(Path("log")), "end;");

    ASSERT_EQ(ftruncate(LogFd, 0), 0);
    EXPECT_EXIT(
        {
            Hold();
            std::terminate();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(ReadFileText(Path("log")), "end;");
}

TEST_F(TerminalRestoreTest, ReleasedTheHandlersAreTheOldOnes) {
    EXPECT_FALSE(TerminalHeld());
    EXPECT_EXIT(
        {
            Hold();
            if (!TerminalHeld()) std::_Exit(1);
            ReleaseTerminal();
            if (TerminalHeld()) std::_Exit(2);
            SetEndingSignalCleanup(LogCleanup);
            raise(SIGTERM);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(
        {
            Hold();
            ReleaseTerminal();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFileText(Path("log")), "");
    EXPECT_FALSE(ModesRestored());
}

}  // namespace
