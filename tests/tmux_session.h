// A program in a tmux server of its own, driven with keys and SGR mouse reports as a person
// would drive it and read back with capture-pane, its characters and colours.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "text/utf8.h"
#include "process_runner.h"
#include "test_support.h"
#include "tv/geometry.h"

// Asks `test` again and again until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& test,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// `text` as one word for the shell.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A cell of capture-pane -e: its character and the terminal's colours (-1: default).
struct TShownCell {
    std::string Char;
    int Fg = -1;
    int Bg = -1;
    bool Bold = false;
};

// Takes tmux's SGR sequences apart, one cell per character; they tell only what changes,
// from one row to the next too.
inline std::vector<std::vector<TShownCell>> ParseColoredScreen(const std::string& screen) {
    std::vector<std::vector<TShownCell>> rows(1);
    TShownCell pen;
    for (size_t at = 0; at < screen.size();) {
        if (screen[at] == '\n') {
            rows.emplace_back();
            ++at;
            continue;
        }
        if (screen.compare(at, 2, "\x1b[") == 0) {
            size_t end = screen.find_first_of("ABCDEFGHJKSTfmhl", at + 2);
            if (end == std::string::npos) break;
            if (screen[end] == 'm') {
                std::vector<int> params;
                std::istringstream in(screen.substr(at + 2, end - at - 2));
                for (std::string field; std::getline(in, field, ';');) {
                    params.push_back(field.empty() ? 0 : std::stoi(field));
                }
                if (params.empty()) params.push_back(0);
                for (size_t i = 0; i < params.size(); ++i) {
                    int p = params[i];
                    if (p == 0) pen = TShownCell();
                    else if (p == 1) pen.Bold = true;
                    else if (p == 22) pen.Bold = false;
                    else if (p >= 30 && p <= 37) pen.Fg = p - 30;
                    else if (p >= 90 && p <= 97) pen.Fg = p - 90 + 8;
                    else if (p == 39) pen.Fg = -1;
                    else if (p >= 40 && p <= 47) pen.Bg = p - 40;
                    else if (p >= 100 && p <= 107) pen.Bg = p - 100 + 8;
                    else if (p == 49) pen.Bg = -1;
                    else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
                        (p == 38 ? pen.Fg : pen.Bg) = params[i + 2];
                        i += 2;
                    }
                }
            }
            at = end + 1;
            continue;
        }
        size_t next = at;
        if (!DecodeUtf8(screen, next)) next = at + 1;
        TShownCell cell = pen;
        cell.Char = screen.substr(at, next - at);
        rows.back().push_back(cell);
        at = next;
    }
    return rows;
}

// The terminal's colour number of a PC colour: red and blue change places.
inline int TerminalColor(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// One tmux server on a socket of its own, with one window. A test fixture takes it in
// beside its scratch directory and starts the program there.
class TmuxSession {
public:
    TmuxSession() = default;
    ~TmuxSession() { StopTmux(); }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    static bool HaveTmux() { return RunProcess("tmux", {"-V"}).ExitCode == 0; }

    // Runs the shell command `program` in `dir` on a terminal of `size`, under a shell that
    // keeps the terminal's modes before and after it (tty-before and tty-after in `dir`),
    // then runs `afterwards` and waits. `name` tells the sockets of the suites apart.
    ProcessRun StartTmux(const std::string& name, const std::string& dir, TPoint size,
                         const std::string& program, const std::string& afterwards = {}) {
        static int sessions = 0;
        Socket = "tapirex-" + name + "-" + std::to_string(getpid()) + "-" +
                 std::to_string(++sessions);
        ShellDir = dir;
        Size = size;
        std::string command = "cd " + Quote(dir) + " && ulimit -c 0 && stty -g > tty-before && " +
                              program + "; stty -g > tty-after; " +
                              (afterwards.empty() ? "" : afterwards + "; ") + "exec sleep 60";
        ProcessRun started =
            Tmux({"-f", "/dev/null", "new-session", "-d", "-x", std::to_string(size.X), "-y",
                  std::to_string(size.Y), command});
        if (started.ExitCode == 0) SocketPath = Format("#{socket_path}");
        return started;
    }
    void StopTmux() {
        if (Socket.empty()) return;
        Tmux({"kill-server"});
        // The server leaves its socket behind.
        std::error_code ignored;
        if (!SocketPath.empty()) std::filesystem::remove(SocketPath, ignored);
        Socket.clear();
        SocketPath.clear();
    }

    // tmux's output: stdout and stderr together.
    ProcessRun Tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-L", Socket});
        return RunProcess("tmux", args, {}, ErrTo::Out);
    }
    std::string Screen(bool colors = false) const {
        std::vector<std::string> args = {"capture-pane", "-p"};
        if (colors) args.push_back("-e");
        return Tmux(args).Out;
    }
    std::string Row(int y) const {
        std::vector<std::string> rows = LinesOf(Screen());
        return y < int(rows.size()) ? rows[size_t(y)] : std::string();
    }
    std::string Format(const std::string& format) const {
        std::string text = Tmux({"display-message", "-p", format}).Out;
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    void Keys(const std::string& key) const { Tmux({"send-keys", key}); }
    void Type(const std::string& text) const { Tmux({"send-keys", "-l", text}); }
    // An SGR report, as a terminal sends it for a button (0 left, 64 wheel up...) at a cell.
    void Mouse(int button, TPoint cell, bool press) const {
        Type("\x1b[<" + std::to_string(button) + ";" + std::to_string(cell.X + 1) + ";" +
             std::to_string(cell.Y + 1) + (press ? "M" : "m"));
    }
    void Click(TPoint cell) const {
        Mouse(0, cell, true);
        Mouse(0, cell, false);
    }
    void DoubleClick(TPoint cell) const {
        Click(cell);
        Click(cell);
    }

    bool WaitForText(const std::string& text) const {
        return WaitFor([&] { return Screen().find(text) != std::string::npos; });
    }
    bool WaitForNoText(const std::string& text) const {
        return WaitFor([&] { return Screen().find(text) == std::string::npos; });
    }

    // Where a text first stands on the screen, as a cell; {-1, -1} when it does not.
    TPoint Find(const std::string& text) const {
        std::vector<std::string> rows = LinesOf(Screen());
        for (size_t y = 0; y < rows.size(); ++y) {
            size_t at = rows[y].find(text);
            if (at == std::string::npos) continue;
            int x = 0;
            for (size_t i = 0; i < at;) {
                if (!DecodeUtf8(rows[y], i)) ++i;
                ++x;
            }
            return {x, int(y)};
        }
        return {-1, -1};
    }
    TShownCell CellAt(TPoint cell) const {
        auto rows = ParseColoredScreen(Screen(true));
        if (cell.Y < 0 || cell.Y >= int(rows.size())) return {};
        const auto& cells = rows[size_t(cell.Y)];
        return cell.X >= 0 && cell.X < int(cells.size()) ? cells[size_t(cell.X)] : TShownCell();
    }

    // After the program: the normal screen, the cursor shown, no mouse reports, the keypad
    // in its normal mode, and the terminal's modes as they were before it.
    void ExpectTerminalRestored() const {
        EXPECT_EQ(Format("#{alternate_on}"), "0");
        EXPECT_EQ(Format("#{cursor_flag}"), "1");
        EXPECT_EQ(
            Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}"),
            "0000");
        EXPECT_EQ(Format("#{keypad_cursor_flag}"), "0");
        const std::string after = ShellDir + "/tty-after";
        ASSERT_TRUE(WaitFor([&] { return !ReadFileText(after).empty(); })) << "no " << after;
        EXPECT_EQ(ReadFileText(after), ReadFileText(ShellDir + "/tty-before"));
    }

    TPoint Size;  // of the terminal

private:
    std::string Socket;
    std::string SocketPath;
    std::string ShellDir;
};
