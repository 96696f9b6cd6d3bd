// The terminal screen: tv-demo driven in tmux with keys and the mouse as a person would,
// read back with capture-pane; and tv-demo and tapirex on a pseudo terminal that goes away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geometry_printers.h"
#include "test_support.h"
#include "tmux_session.h"
#include "tv/geometry.h"

namespace {

using namespace std::chrono_literals;

// tv-demo in a tmux session of its own, under a shell that says how it ended and keeps
// the terminal's modes before and after.
class TerminalTest : public TempDirTest, protected TmuxSession {
protected:
    void TearDown() override {
        StopTmux();
        TempDirTest::TearDown();
    }

    // `first` runs in the shell before the demo starts.
    void Start(const std::string& term, TPoint size = {80, 25}, const std::string& first = {}) {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        ProcessRun started = StartTmux("tv", Dir, size,
                                       first + "env LANG=C.UTF-8 SHELL=/bin/sh TERM=" + term + " " +
                                           Quote(TAPIREX_TV_DEMO) + "; echo \"exit status $?\"");
        ASSERT_EQ(started.ExitCode, 0) << started.Out;
        ASSERT_TRUE(WaitFor([&] {
            return Row(EventRow()).find("Event 0: none yet") != std::string::npos;
        })) << Screen();
    }

    // The row above the status line, where tv-demo tells the last event it got.
    int EventRow() const { return Size.Y - 2; }
    int EventCount() const {
        std::string row = Row(EventRow());
        size_t at = row.find("Event ");
        return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + 6);
    }
    // Does `action` and waits until the demo tells of a new event described as `text`.
    void ExpectEvent(const std::function<void()>& action, const std::string& text) {
        int before = EventCount();
        action();
        bool seen = WaitFor([&] {
            std::string row = Row(EventRow());
            size_t at = row.find("Event ");
            if (at == std::string::npos || std::atoi(row.c_str() + at + 6) <= before) return false;
            size_t colon = row.find(": ", at);
            if (colon == std::string::npos) return false;
            // The whole description: "Key F1" is no match for "Key F12".
            std::string shown = row.substr(colon + 2);
            return shown == text || shown.starts_with(text + " ") || shown.starts_with(text + ",");
        });
        EXPECT_TRUE(seen) << "expected \"" << text
                          << "\", the event line shows: " << Row(EventRow());
    }
    void ExpectKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
        for (const auto& [key, text] : keys) ExpectEvent([&] { Keys(key); }, "Key " + text);
    }

    // Every attribute of the colour chart shows in the terminal's colours: bright
    // backgrounds with 16 colours, bold for a bright foreground with 8.
    void ExpectColorChart(bool sixteen) {
        Keys("M-t");
        ASSERT_TRUE(WaitForText("Colours")) << Screen();
        Keys("o");
        ASSERT_TRUE(WaitFor([&] {
            return Row(3).find("║ 0 1 2 3 4 5 6 7 8 9 A B C D E F║") != std::string::npos;
        })) << Screen();
        auto rows = ParseColoredScreen(Screen(true));
        ASSERT_GE(rows.size(), 19u);
        std::string wrong;
        for (int bg = 0; bg < 16; ++bg) {
            const auto& cells = rows[size_t(3 + bg)];
            ASSERT_GE(cells.size(), 78u);
            for (int fg = 0; fg < 16; ++fg) {
                const TShownCell& cell = cells[size_t(45 + 2 * fg + 1)];
                ASSERT_EQ(cell.Char, std::string(1, "0123456789ABCDEF"[fg]));
                TShownCell expected;
                expected.Fg = TerminalColor(sixteen ? fg : fg & 7);
                expected.Bg = TerminalColor(sixteen ? bg : bg & 7);
                expected.Bold = !sixteen && (fg & 8);
                if (cell.Fg != expected.Fg || cell.Bg != expected.Bg ||
                    cell.Bold != expected.Bold) {
                    char text[80];
                    std::snprintf(text, sizeof text, " %X%X: %d on %d%s", bg, fg, cell.Fg, cell.Bg,
                                  cell.Bold ? " bold" : "");
                    wrong += text;
                }
            }
        }
        EXPECT_EQ(wrong, "") << "attributes shown in other colours";
        Keys("M-F3");  // closes the chart again
        ASSERT_TRUE(WaitFor([&] { return Screen().find("Colours") == std::string::npos; }))
            << Screen();
    }

    // Alt+X ends the demo with status 0, and the terminal is as it was before.
    void ExpectCleanExit() {
        Keys("M-x");
        ASSERT_TRUE(WaitForText("exit status 0")) << Screen();
        ExpectRestored();
    }
    void ExpectRestored() {
        ExpectTerminalRestored();
        // The shell's screen is back, without the demo's rows on it.
        EXPECT_EQ(Screen().find("Alt-X Exit"), std::string::npos) << Screen();
    }
};

TEST_F(TerminalTest, KeysMouseMenusDialogsAndResizeInTmux) {
    Start("tmux-256color");
    EXPECT_EQ(Format("#{alternate_on} #{mouse_button_flag} #{mouse_sgr_flag}"), "1 1 1");
    EXPECT_NE(Row(24).find("Alt-X Exit"), std::string::npos) << Screen();

    // The standard views in their colours: the hot letter of the menu bar red on grey,
    // the desktop pattern blue on grey, the active frame white on blue, its close icon
    // light green, and the window's shadow dark grey on black.
    TShownCell hot = CellAt({2, 0});
    EXPECT_EQ(hot.Char, "F");
    EXPECT_EQ(hot.Fg, TerminalColor(4));
    EXPECT_EQ(hot.Bg, TerminalColor(7));
    TShownCell pattern = CellAt({0, 1});
    EXPECT_EQ(pattern.Char, "░");
    EXPECT_EQ(pattern.Fg, TerminalColor(1));
    EXPECT_EQ(pattern.Bg, TerminalColor(7));
    TPoint corner = Find("╔");
    ASSERT_NE(corner.X, -1) << Screen();
    TShownCell frame = CellAt(corner);
    EXPECT_EQ(frame.Fg, TerminalColor(15));
    EXPECT_EQ(frame.Bg, TerminalColor(1));
    TShownCell icon = CellAt(Find("■"));
    EXPECT_EQ(icon.Fg, TerminalColor(10));
    EXPECT_EQ(icon.Bg, TerminalColor(1));
    TPoint bottom = Find("╚");
    ASSERT_NE(bottom.X, -1) << Screen();
    TShownCell shadow = CellAt({bottom.X + 2, bottom.Y + 1});
    EXPECT_EQ(shadow.Fg, TerminalColor(8));
    EXPECT_EQ(shadow.Bg, TerminalColor(0));

    ExpectColorChart(true);

    ExpectKeys({{"F1", "F1"},           {"F12", "F12"},           {"S-F1", "Shift+F1"},
                {"S-F6", "Shift+F6"},   {"C-F1", "Ctrl+F1"},      {"M-F1", "Alt+F1"},
                {"M-F12", "Alt+F12"},   {"M-a", "Alt+A"},         {"M-1", "Alt+1"},
                {"Up", "Up"},           {"S-Up", "Shift+Up"},     {"S-Right", "Shift+Right"},
                {"C-Left", "Ctrl+Left"}, {"C-Right", "Ctrl+Right"}, {"Home", "Home"},
                {"End", "End"},         {"S-End", "Shift+End"},   {"C-Home", "Ctrl+Home"},
                {"PPage", "PgUp"},      {"NPage", "PgDn"},        {"C-PPage", "Ctrl+PgUp"},
                {"IC", "Ins"},          {"DC", "Del"},            {"Tab", "Tab"},
                {"BTab", "Shift+Tab"},  {"Enter", "Enter"},       {"BSpace", "Backspace"},
                {"C-h", "Backspace"},   {"C-a", "Ctrl+A"},        {"Escape", "Esc"},
                {"Space", "Space"},     {"z", "'z'"}});
    ExpectEvent([&] { Type("é"); }, "Key 'é'");
    ExpectEvent([&] { Type("ж"); }, "Key 'ж'");

    // The mouse: press, drag, release, a double click, the wheel, a right button.
    ExpectEvent([&] { Mouse(0, {60, 15}, true); }, "Mouse down at 60,15 left");
    ExpectEvent([&] { Mouse(32, {61, 16}, true); }, "Mouse move at 61,16 left");
    ExpectEvent([&] { Mouse(0, {61, 16}, false); }, "Mouse up at 61,16");
    ExpectEvent([&] { Mouse(0, {61, 16}, true); }, "Mouse down at 61,16 left");
    ExpectEvent([&] { Mouse(0, {61, 16}, false); }, "Mouse up at 61,16");
    ExpectEvent([&] { Mouse(0, {61, 16}, true); }, "Double click at 61,16 left");
    ExpectEvent([&] { Mouse(0, {61, 16}, false); }, "Mouse up at 61,16");
    ExpectEvent([&] { Mouse(64, {30, 10}, true); }, "Wheel up at 30,10");
    ExpectEvent([&] { Mouse(65, {30, 10}, true); }, "Wheel down at 30,10");
    ExpectEvent([&] { Mouse(2, {70, 5}, true); }, "Mouse down at 70,5 right");
    ExpectEvent([&] { Mouse(2, {70, 5}, false); }, "Mouse up at 70,5");
    // A button held still repeats.
    ExpectEvent([&] { Mouse(0, {70, 18}, true); }, "Mouse down at 70,18 left");
    EXPECT_TRUE(WaitFor([&] { return Row(EventRow()).find(", held ") != std::string::npos; }))
        << Row(EventRow());
    ExpectEvent([&] { Mouse(0, {70, 18}, false); }, "Mouse up at 70,18");

    // The menus by keyboard: F10 opens File, Esc closes it; Alt+T and a hot letter
    // choose from Test.
    Keys("F10");
    ASSERT_TRUE(WaitForText("Open...")) << Screen();
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return Screen().find("Open...") == std::string::npos; })) << Screen();
    ExpectEvent([&] { Keys("Escape"); }, "Key Esc");
    Keys("M-t");
    ASSERT_TRUE(WaitForText("Write a line")) << Screen();
    Keys("w");
    ASSERT_TRUE(WaitForText("Line 1 written")) << Screen();

    // The menus by mouse: a click on the title opens the box, a click on an item runs it.
    TPoint test = Find("Test");
    ASSERT_EQ(test.Y, 0) << Screen();
    Click(test);
    ASSERT_TRUE(WaitForText("Write a line")) << Screen();
    Click(Find("Write a line"));
    ASSERT_TRUE(WaitForText("Line 2 written")) << Screen();

    // The dialog: Enter presses the default button, a click the other one.
    Keys("M-t");
    ASSERT_TRUE(WaitForText("Dialog...")) << Screen();
    Keys("d");
    ASSERT_TRUE(WaitForText("Which one?")) << Screen();
    Keys("Enter");
    ASSERT_TRUE(WaitForText("Dialog closed with Yes")) << Screen();
    Keys("M-t");
    ASSERT_TRUE(WaitForText("Dialog...")) << Screen();
    Keys("d");
    ASSERT_TRUE(WaitForText("Which one?")) << Screen();
    Click(Find(" No "));
    ASSERT_TRUE(WaitForText("Dialog closed with No")) << Screen();

    // The status line's key.
    Keys("F4");
    ASSERT_TRUE(WaitForText("Line 3 written")) << Screen();

    // A larger terminal: the desktop, the event line and the status line follow, and the
    // mouse reaches past column 223, where X10 reports end.
    Tmux({"resize-window", "-x", "240", "-y", "30"});
    Size = {240, 30};
    ASSERT_TRUE(WaitFor([&] { return Row(28).find("240x30") != std::string::npos; })) << Screen();
    EXPECT_NE(Row(29).find("Alt-X Exit"), std::string::npos) << Screen();
    std::string desktopRow;
    for (int i = 0; i < 240; ++i) desktopRow += "░";
    EXPECT_EQ(Row(27), desktopRow);
    ExpectEvent([&] { Mouse(0, {230, 20}, true); }, "Mouse down at 230,20 left");
    ExpectEvent([&] { Mouse(0, {230, 20}, false); }, "Mouse up at 230,20");
    // And smaller again.
    Tmux({"resize-window", "-x", "70", "-y", "20"});
    Size = {70, 20};
    ASSERT_TRUE(WaitFor([&] { return Row(18).find("70x20") != std::string::npos; })) << Screen();
    EXPECT_NE(Row(19).find("Alt-X Exit"), std::string::npos) << Screen();

    ExpectCleanExit();
}

// File > DOS shell starts the shell on a clear screen, not under what the terminal showed
// before the demo; exit brings the demo back whole.
TEST_F(TerminalTest, DosShellStartsOnAClearScreenAndComesBack) {
    Start("tmux-256color", {80, 25}, "echo 'written before the demo'; ");
    Keys("M-f");
    ASSERT_TRUE(WaitForText("DOS shell")) << Screen();
    Keys("d");
    ASSERT_TRUE(WaitForText("Type exit to return to the program.")) << Screen();
    EXPECT_EQ(Format("#{alternate_on}"), "0");
    EXPECT_EQ(Screen().find("written before the demo"), std::string::npos) << Screen();
    EXPECT_EQ(Row(0), "Type exit to return to the program.") << Screen();
    Type("exit");
    Keys("Enter");
    ASSERT_TRUE(WaitFor([&] {
        return Row(EventRow()).find("Event ") != std::string::npos &&
               Row(Size.Y - 1).find("Alt-X Exit") != std::string::npos;
    })) << Screen();
    ExpectCleanExit();
}

// The other terminal types tmux can stand in for: xterm's with curses decoding SGR itself,
// and the 8-colour ones where the keys with modifiers arrive as raw sequences.
class TerminalTypeTest : public TerminalTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalTypeTest, KeysMouseColoursAndExit) {
    std::string term = GetParam();
    Start(term);
    ExpectKeys({{"S-F6", "Shift+F6"},   {"M-F3", "Alt+F3"},       {"C-F5", "Ctrl+F5"},
                {"Enter", "Enter"},     {"F12", "F12"},           {"S-F12", "Shift+F12"},
                {"M-F12", "Alt+F12"},   {"S-Up", "Shift+Up"},     {"S-Left", "Shift+Left"},
                {"C-Left", "Ctrl+Left"}, {"C-NPage", "Ctrl+PgDn"}, {"Home", "Home"},
                {"End", "End"},         {"BTab", "Shift+Tab"},    {"M-q", "Alt+Q"},
                {"Escape", "Esc"}});
    ExpectEvent([&] { Mouse(0, {12, 8}, true); }, "Mouse down at 12,8 left");
    ExpectEvent([&] { Mouse(0, {12, 8}, false); }, "Mouse up at 12,8");
    ExpectEvent([&] { Mouse(65, {12, 8}, true); }, "Wheel down at 12,8");
    ExpectColorChart(term.find("256color") != std::string::npos);
    ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalTypeTest,
                         ::testing::Values("xterm-256color", "screen", "xterm", "linux"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// However the demo ends, the terminal is put back: on the usual signals, on a crash and on
// an exception nobody catches.
class TerminalEndTest : public TerminalTest, public ::testing::WithParamInterface<int> {};

TEST_P(TerminalEndTest, TheTerminalIsRestored) {
    int sig = GetParam();
    Start("tmux-256color");
    if (sig == SIGSEGV || sig == SIGABRT) {
        // A crash, or an exception nobody catches.
        Keys("M-t");
        ASSERT_TRUE(WaitForText("Crash")) << Screen();
        Keys(sig == SIGSEGV ? "c" : "h");
    } else {
        // The shell's one child is the demo.
        std::string panePid = Format("#{pane_pid}");
        std::ifstream children("/proc/" + panePid + "/task/" + panePid + "/children");
        pid_t demo = 0;
        children >> demo;
        ASSERT_GT(demo, 0);
        ASSERT_EQ(kill(demo, sig), 0);
    }
    ASSERT_TRUE(WaitForText("exit status " + std::to_string(128 + sig))) << Screen();
    ExpectRestored();
    // The exception's message is written where it can be read.
    if (sig == SIGABRT) {
        EXPECT_TRUE(WaitForText("tv-demo was asked to throw")) << Screen();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEndTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A terminal can go without a SIGHUP: one that is not the program's controlling terminal, as
// here, where the program runs in a session of its own on a pseudo terminal. When its other
// end closes, only the input tells, reaching its end. The program ends as on SIGHUP then,
// instead of reading nothing again and again.
class TerminalGoneTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalGoneTest, InputAtItsEndEndsTheProgramAsSighupDoes) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_adddup2(&actions, slave, fd);
    posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // no controlling terminal
    std::string program = GetParam();
    std::vector<std::string> env = {"LANG=C.UTF-8", "TERM=xterm-256color", "HOME=" + Dir,
                                    "PATH=/usr/bin:/bin"};
    std::vector<char*> argv = {program.data(), nullptr}, envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(slave);
    ASSERT_EQ(spawned, 0);

    // Once it shows its status line, the other end goes.
    std::string shown;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (shown.find("Exit") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd out{master, POLLIN, 0};
        if (poll(&out, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        shown.append(buffer, size_t(got));
    }
    EXPECT_NE(shown.find("Exit"), std::string::npos) << "the program never drew its screen";
    close(master);

    int status = 0;
    bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "still running with its input at its end";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

INSTANTIATE_TEST_SUITE_P(Programs, TerminalGoneTest,
                         ::testing::Values(TAPIREX_TV_DEMO, TAPIREX_APP),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "tv_demo" : "tapirex");
                         });

}  // namespace
