#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1

#include "tv/terminal_screen_posix.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>

#include "text/cp866.h"
#include "tv/commands.h"
#include "tv/terminal_keys_posix.h"
#include "tv/system_screen.h"
#include "tv/terminal_restore_posix.h"

namespace {

// Button-event tracking (motion only while a button is held) in SGR encoding, which
// has no column limit. Curses asks for plain X10 reports on some terminals (tmux),
// so these are sent after it has sent its own.
constexpr char kMouseOn[] = "\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1003l\x1b[?1000l";

constexpr int kEscapeWaitMs = 30;  // for the rest of an escape sequence

void AppendReset(std::string& reset, const char* text) {
    for (; text && *text; ++text) {
        // Padding marks "$<5>" mean nothing to a terminal of today.
        if (text[0] == '$' && text[1] == '<') {
            const char* end = std::strchr(text, '>');
            if (end) {
                text = end;
                continue;
            }
        }
        reset += *text;
    }
}

void AppendCapability(std::string& reset, const char* name, const char* fallback) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) value = fallback;
    AppendReset(reset, value);
}

// PC colour numbers have blue in bit 0 and red in bit 2; the terminal's the other way.
int CursesColor(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// What a cell can show: one column, no control codes.
char32_t Printable(char32_t c) {
    if (c == 0) return U' ';
    if (c < 0x20 || c == 0x7F) return Cp866Char(static_cast<unsigned char>(c));
    if (c < 0x7F) return c;
    if (c >= 0x110000 || wcwidth(static_cast<wchar_t>(c)) != 1) return U'?';
    return c;
}

}  // namespace

TTerminalScreen::TTerminalScreen() {
    if (TerminalHeld()) throw std::runtime_error("the terminal is in use already");
    // Only the character type comes from the user's locale: curses needs it for wide
    // characters. Numbers, messages and sorting stay the C library's own, so that the log
    // reads "17.13 s" and "No such file or directory" as the command line does.
    std::setlocale(LC_CTYPE, "");
    // Without a UTF-8 character type curses draws every character past ASCII blank.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

    OutFd = fileno(stdout);
    InFd = fileno(stdin);
    const int inFd = InFd;
    if (!isatty(inFd) || !isatty(OutFd)) throw std::runtime_error("the screen needs a terminal");
    termios savedModes{};
    bool haveModes = tcgetattr(inFd, &savedModes) == 0;
    const char* term = std::getenv("TERM");
    std::string termName = term && *term ? term : "(none)";
    Terminal = newterm(nullptr, stdout, stdin);
    if (!Terminal) throw std::runtime_error("cannot use the terminal type " + termName);
    const char* moveTo = tigetstr("cup");
    if (!moveTo || moveTo == reinterpret_cast<const char*>(-1)) {
        endwin();
        delscreen(static_cast<SCREEN*>(Terminal));
        throw std::runtime_error("the terminal type " + termName + " cannot place the cursor");
    }
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(25);
    SetUpColors();
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);

    std::string reset;
    AppendReset(reset, kMouseOff);
    AppendCapability(reset, "sgr0", "\x1b[m");
    AppendCapability(reset, "cnorm", "\x1b[?25h");
    AppendCapability(reset, "rmkx", nullptr);
    AppendCapability(reset, "clear", "\x1b[H\x1b[2J");
    AppendCapability(reset, "rmcup", nullptr);
    AppendCapability(ClearSequence, "clear", "\x1b[H\x1b[2J");

    curs_set(0);
    CursorState = 0;
    Resize({std::max(COLS, 1), std::max(LINES, 1)});
    // What curses has to say first (its own mouse mode among it) goes out before ours.
    wnoutrefresh(stdscr);
    doupdate();
    TakeMouse();

    TTerminalHold hold;
    hold.InFd = inFd;
    hold.OutFd = OutFd;
    hold.Modes = haveModes ? &savedModes : nullptr;
    hold.ResetSequence = reset;
    hold.End = [](void* screen) { static_cast<TTerminalScreen*>(screen)->End(); };
    hold.Context = this;
    HoldTerminal(hold);
}

std::unique_ptr<TScreen> OpenSystemScreen() { return std::make_unique<TTerminalScreen>(); }

TTerminalScreen::~TTerminalScreen() {
    End();
    ReleaseTerminal();
    delscreen(static_cast<SCREEN*>(Terminal));
}

void TTerminalScreen::TakeMouse() {
    // Curses decodes only the reports of the terminal's own kind; with its key for them
    // turned off every report comes here as it is, and one parser reads them all.
    keyok(KEY_MOUSE, FALSE);
    WriteToTerminal(OutFd, kMouseOn);
}

void TTerminalScreen::End() {
    if (Ended) return;
    Ended = true;
    if (!Suspended) {
        SetTerminalTaken(false);
        // A blank screen to leave: tmux, when it has changed size meanwhile, may carry
        // rows of the alternate screen over into the shell's.
        werase(stdscr);
        wnoutrefresh(stdscr);
        doupdate();
        WriteToTerminal(OutFd, kMouseOff);
        endwin();
    }
}

void TTerminalScreen::Suspend() {
    if (Suspended || Ended) return;
    SetTerminalTaken(false);
    WriteToTerminal(OutFd, kMouseOff);
    def_prog_mode();
    endwin();
    // The other program starts on a clear screen, not under what was there before ours.
    WriteToTerminal(OutFd, ClearSequence);
    Suspended = true;
}

void TTerminalScreen::Resume() {
    if (!Suspended || Ended) return;
    Suspended = false;
    reset_prog_mode();
    // The terminal may have changed size meanwhile, without a signal reaching us.
    FollowTerminalSize();
    clearok(curscr, TRUE);
    CursorState = -1;
    ApplyCursor();
    wnoutrefresh(stdscr);
    doupdate();
    TakeMouse();
    SetTerminalTaken(true);
}

void TTerminalScreen::SetUpColors() {
    if (!has_colors() || start_color() == ERR || COLORS < 8 || COLOR_PAIRS < 64) {
        // Black and white: a coloured background shows reversed.
        for (int a = 0; a < 256; ++a) {
            PairOf[a] = 0;
            AttrsOf[a] =
                unsigned(((a >> 4) & 7) ? A_REVERSE : A_NORMAL) | unsigned((a & 8) ? A_BOLD : 0);
        }
        return;
    }
    if (COLORS >= 16 && COLOR_PAIRS > 256) {
        // One pair for each attribute; pair 0 is the terminal's own and stays unused.
        for (int a = 0; a < 256; ++a) {
            init_extended_pair(a + 1, CursesColor(a & 15), CursesColor(a >> 4));
            PairOf[a] = a + 1;
            AttrsOf[a] = A_NORMAL;
        }
        return;
    }
    // Eight colours: a bright foreground is bold, a bright background its dark form.
    // Terminals of this kind often have just 64 pairs, pair 0 included. That one is
    // curses' fixed light grey on black, so light grey on black takes it, and black on
    // black the number it leaves free.
    constexpr int black = 0, lightGreyOnBlack = 7;
    bool spare = COLOR_PAIRS > 64;
    for (int a = 0; a < 256; ++a) {
        int fg = CursesColor(a & 7), bg = CursesColor((a >> 4) & 7);
        int combination = bg * 8 + fg;
        int pair = combination;
        if (spare) {
            pair = combination + 1;
        } else if (combination == lightGreyOnBlack) {
            pair = 0;
        } else if (combination == black) {
            pair = lightGreyOnBlack;
        }
        if (pair != 0) init_pair(short(pair), short(fg), short(bg));
        PairOf[a] = pair;
        AttrsOf[a] = unsigned((a & 8) ? A_BOLD : A_NORMAL);
    }
}

void TTerminalScreen::WriteCell(int x, int y, const TCell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(Printable(cell.Char)), 0};
    cchar_t cc;
    setcchar(&cc, text, attr_t(AttrsOf[cell.Attr]), short(PairOf[cell.Attr]), nullptr);
    mvwadd_wch(stdscr, y, x, &cc);  // the bottom right cell is written, though ERR comes back
}

void TTerminalScreen::Flush() {
    if (Suspended || Ended) return;
    TPoint size = Size();
    bool all = ShownSize != size;
    if (all) {
        Shown.assign(size_t(size.X) * size_t(size.Y), TCell{});
        ShownSize = size;
    }
    size_t i = 0;
    for (int y = 0; y < size.Y; ++y) {
        for (int x = 0; x < size.X; ++x, ++i) {
            const TCell& cell = At(x, y);
            if (!all && cell == Shown[i]) continue;
            WriteCell(x, y, cell);
            Shown[i] = cell;
        }
    }
    ApplyCursor();
    wnoutrefresh(stdscr);
    doupdate();
}

void TTerminalScreen::SetCursor(TPoint where, bool visible) {
    CursorAt = where;
    CursorVisible = visible;
}

void TTerminalScreen::ApplyCursor() {
    TPoint size = Size();
    bool inside = CursorAt.X >= 0 && CursorAt.Y >= 0 && CursorAt.X < size.X && CursorAt.Y < size.Y;
    int state = CursorVisible && inside ? 1 : 0;
    // Reading a key refreshes the window, which puts the cursor where the window's is.
    if (state) wmove(stdscr, CursorAt.Y, CursorAt.X);
    if (state != CursorState) {
        curs_set(state);
        CursorState = state;
    }
}

TTerminalScreen::TInput TTerminalScreen::Next(int timeoutMs) {
    if (!Unread.empty()) {
        TInput input = Unread.front();
        Unread.pop_front();
        return input;
    }
    wtimeout(stdscr, timeoutMs);
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) {
        // Nothing came in time, or a signal came first; or the terminal is gone, and curses
        // would give ERR at once from now on, a read of nothing each time.
        if (InputGone()) EndAsOnHangUp();
        return {};
    }
    return {rc == KEY_CODE_YES ? TInput::Key : TInput::Char, int(ch)};
}

bool TTerminalScreen::InputGone() const {
    pollfd in{InFd, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & (POLLHUP | POLLERR | POLLNVAL));
}

bool TTerminalScreen::ReadEvent(TEvent& event, int timeoutMs) {
    if (Suspended || Ended) return false;
    auto now = TClock::now();
    auto deadline = now + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        event = TEvent();
        if (Size() != TPoint{COLS, LINES} && COLS > 0 && LINES > 0) {
            Resized();
            event.What = evBroadcast;
            event.Message.Command = cmScreenChanged;
            return true;
        }
        now = TClock::now();
        int wait = -1;
        if (timeoutMs >= 0) {
            wait =
                int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
            wait = std::max(wait, 0);
        }
        if (int untilRepeat = Mouse.MillisecondsToRepeat(now); untilRepeat >= 0) {
            wait = wait < 0 ? untilRepeat : std::min(wait, untilRepeat);
        }
        TInput input = Next(wait);
        now = TClock::now();
        if (input.Kind == TInput::None) {
            if (Mouse.Repeat(now, event)) return true;
        } else if (Translate(input, event)) {
            return true;
        }
        if (timeoutMs >= 0 && now >= deadline) return false;
    }
}

void TTerminalScreen::FollowTerminalSize() {
    winsize ws{};
    if (ioctl(OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0 &&
        (ws.ws_row != LINES || ws.ws_col != COLS)) {
        resizeterm(ws.ws_row, ws.ws_col);
    }
}

bool TTerminalScreen::PollResize() {
    if (Suspended || Ended) return false;
    // Curses learns of a new size only when it reads input; the terminal tells it at once.
    FollowTerminalSize();
    if (Size() == TPoint{COLS, LINES} || COLS <= 0 || LINES <= 0) return false;
    Resized();
    return true;
}

void TTerminalScreen::Resized() {
    Resize({std::max(COLS, 1), std::max(LINES, 1)});
    ShownSize = {};
    // The terminal may have moved or cut what it showed: paint it all again.
    clearok(curscr, TRUE);
}

bool TTerminalScreen::Translate(TInput input, TEvent& event) {
    TKeyCode key = kbNoKey;
    if (input.Kind == TInput::Key) {
        if (input.Value == KEY_RESIZE) {
            Resized();
            event.What = evBroadcast;
            event.Message.Command = cmScreenChanged;
            return true;
        }
        if (input.Value == KEY_MOUSE) return TranslateCursesMouse(event);
        key = CursesKey(input.Value);
    } else if (input.Value == 0x1B) {
        return TranslateEscape(event);
    } else {
        key = CharKey(input.Value);
    }
    if (key == kbNoKey) return false;
    event = TEvent::KeyDown(key);
    return true;
}

bool TTerminalScreen::TranslateEscape(TEvent& event) {
    TInput next = Next(kEscapeWaitMs);
    TKeyCode key = kbNoKey;
    if (next.Kind == TInput::None) {
        key = kbEsc;
    } else if (next.Kind == TInput::Key && (next.Value == KEY_RESIZE || next.Value == KEY_MOUSE)) {
        PushBack(next);
        key = kbEsc;
    } else if (next.Kind == TInput::Key) {
        // Some terminals send Alt+key as ESC and the key.
        key = CursesKey(next.Value);
        for (int n = 1; n <= 12; ++n) {
            if (key == kbF(n)) key = kbAltF(n);
        }
    } else if (next.Value == '[' || next.Value == 'O') {
        bool csi = next.Value == '[';
        TInput first = Next(kEscapeWaitMs);
        if (first.Kind == TInput::None) {
            if (csi) return false;  // Alt+[ has no code
            key = kbAlt('O');
        } else if (csi && first.Kind == TInput::Char && first.Value == '<') {
            return TranslateSgrMouse(event);
        } else if (csi && first.Kind == TInput::Char && first.Value == 'M') {
            return TranslateX10Mouse(event);
        } else {
            // Parameters, then the final byte; a cut or foreign sequence is dropped.
            std::string params;
            TInput c = first;
            while (c.Kind == TInput::Char && c.Value >= 0x20 && c.Value < 0x40 &&
                   params.size() < 32) {
                params += char(c.Value);
                c = Next(kEscapeWaitMs);
            }
            if (c.Kind != TInput::Char || c.Value < 0x40 || c.Value > 0x7E) {
                if (c.Kind == TInput::Key) PushBack(c);
                return false;
            }
            // SS3 carries only the modifier: ESC O 2 P is Shift+F1.
            if (!csi && !params.empty()) params = "1;" + params;
            key = DecodeCsiKey(params, char(c.Value));
        }
    } else if (next.Value == 0x1B) {
        PushBack(next);
        key = kbEsc;
    } else if (next.Value < 0x80 && std::isalnum(next.Value)) {
        key = kbAlt(char(next.Value));
    } else {
        return false;  // an Alt key the framework has no code for
    }
    if (key == kbNoKey) return false;
    event = TEvent::KeyDown(key);
    return true;
}

bool TTerminalScreen::TranslateSgrMouse(TEvent& event) {
    // ESC [ < button ; column ; row M (press or motion) or m (release), 1-based.
    int numbers[3] = {0, 0, 0};
    int index = 0;
    for (int guard = 0; guard < 32; ++guard) {
        TInput c = Next(kEscapeWaitMs);
        if (c.Kind != TInput::Char) {
            if (c.Kind == TInput::Key) PushBack(c);
            return false;
        }
        if (c.Value >= '0' && c.Value <= '9') {
            if (numbers[index] < 100000) numbers[index] = numbers[index] * 10 + (c.Value - '0');
        } else if (c.Value == ';' && index < 2) {
            ++index;
        } else if ((c.Value == 'M' || c.Value == 'm') && index == 2) {
            int b = numbers[0];
            return MouseReport(b, c.Value == 'M', (b & 32) != 0, {numbers[1] - 1, numbers[2] - 1},
                               event);
        } else {
            return false;
        }
    }
    return false;
}

bool TTerminalScreen::TranslateX10Mouse(TEvent& event) {
    // ESC [ M and three bytes, each 32 more than the button, column and row: from a
    // terminal that ignored the request for SGR reports.
    int values[3];
    for (int& value : values) {
        TInput c = Next(kEscapeWaitMs);
        if (c.Kind == TInput::Key) PushBack(c);
        if (c.Kind != TInput::Char || c.Value < 32) return false;
        value = c.Value - 32;
    }
    int b = values[0];
    bool release = (b & 3) == 3 && !(b & (32 | 64));
    if (release) b = 3;
    return MouseReport(b, !release, (b & 32) != 0, {values[1] - 1, values[2] - 1}, event);
}

bool TTerminalScreen::TranslateCursesMouse(TEvent& event) {
    // Reports that curses decoded itself, from gpm on the Linux console for one.
    MEVENT m{};
    if (getmouse(&m) != OK) return false;
    TPoint where{m.x, m.y};
    mmask_t s = m.bstate;
    if (s & BUTTON1_PRESSED) return MouseReport(0, true, false, where, event);
    if (s & BUTTON2_PRESSED) return MouseReport(1, true, false, where, event);
    if (s & BUTTON3_PRESSED) return MouseReport(2, true, false, where, event);
    if (s & BUTTON1_RELEASED) return MouseReport(0, false, false, where, event);
    if (s & BUTTON2_RELEASED) return MouseReport(1, false, false, where, event);
    if (s & BUTTON3_RELEASED) return MouseReport(2, false, false, where, event);
    if (s & BUTTON4_PRESSED) return MouseReport(64, true, false, where, event);
    if (s & BUTTON5_PRESSED) return MouseReport(65, true, false, where, event);
    if (s & REPORT_MOUSE_POSITION) return MouseReport(32 | 3, true, true, where, event);
    return false;
}

bool TTerminalScreen::MouseReport(int button, bool press, bool motion, TPoint where,
                                  TEvent& event) {
    TPoint size = Size();
    where.X = std::clamp(where.X, 0, size.X - 1);
    where.Y = std::clamp(where.Y, 0, size.Y - 1);
    if (button & 64) {
        int direction = button & 3;
        if (!press || direction > 1) return false;  // sideways wheels have no event
        event = Mouse.Wheel(direction == 0 ? mwUp : mwDown, where);
        return true;
    }
    static constexpr uint8_t buttons[] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
    uint8_t bit = buttons[button & 3];
    if (motion) return Mouse.Move(where, bit, event);
    if (!press) {
        // An X10 release does not tell which button: all are up then.
        event = Mouse.Release(bit, where);
        return true;
    }
    if (!bit) return false;
    event = Mouse.Press(bit, where, TClock::now());
    return true;
}
