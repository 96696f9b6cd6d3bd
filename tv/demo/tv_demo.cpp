// tv-demo: the framework at work in a real terminal. Besides a menu bar, a status line,
// a window and a dialog it shows, on the row above the status line, the last event the
// terminal gave, so that keys and the mouse can be checked by hand and by tests.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/application.h"
#include "tv/button.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/dialog.h"
#include "tv/file_dialog.h"
#include "tv/menu_bar.h"
#include "tv/menu_item.h"
#include "tv/message_box.h"
#include "tv/static_text.h"
#include "tv/status_line.h"
#include "tv/terminal_screen_posix.h"
#include "tv/window.h"
#include "tv/window_colors.h"

namespace {

enum : uint16_t {
    cmTestDialog = 1000,
    cmTestWrite = 1001,
    cmTestMessage = 1002,
    cmTestProgress = 1003,
    cmTestCrash = 1004,
    cmTestColors = 1005,
    cmTestThrow = 1006,
};

std::string KeyName(TKeyCode code) {
    struct Named {
        TKeyCode Code;
        const char* Name;
    };
    static constexpr Named names[] = {
        {kbBack, "Backspace"},       {kbTab, "Tab"},               {kbEnter, "Enter"},
        {kbEsc, "Esc"},              {kbSpace, "Space"},           {kbUp, "Up"},
        {kbDown, "Down"},            {kbLeft, "Left"},             {kbRight, "Right"},
        {kbHome, "Home"},            {kbEnd, "End"},               {kbPgUp, "PgUp"},
        {kbPgDn, "PgDn"},            {kbIns, "Ins"},               {kbDel, "Del"},
        {kbShiftTab, "Shift+Tab"},   {kbShiftUp, "Shift+Up"},      {kbShiftDown, "Shift+Down"},
        {kbShiftLeft, "Shift+Left"}, {kbShiftRight, "Shift+Right"}, {kbShiftHome, "Shift+Home"},
        {kbShiftEnd, "Shift+End"},   {kbCtrlLeft, "Ctrl+Left"},    {kbCtrlRight, "Ctrl+Right"},
        {kbCtrlPgUp, "Ctrl+PgUp"},   {kbCtrlPgDn, "Ctrl+PgDn"},    {kbCtrlHome, "Ctrl+Home"},
        {kbCtrlEnd, "Ctrl+End"},
    };
    for (const Named& n : names) {
        if (n.Code == code) return n.Name;
    }
    static const char* const prefixes[] = {"F", "Shift+F", "Ctrl+F", "Alt+F"};
    for (int group = 0; group < 4; ++group) {
        TKeyCode base = kbSpecial + TKeyCode(0x100 * (group + 1));
        if (code > base && code <= base + 12) return prefixes[group] + std::to_string(code - base);
    }
    if (char c = AltCharOf(code)) return std::string("Alt+") + c;
    if (code < 0x20) return "Ctrl+" + std::string(1, char('A' + code - 1));
    if (code < kbSpecial) {
        std::string text = "'";
        AppendUtf8(text, char32_t(code));
        return text + "'";
    }
    return "key " + std::to_string(code);
}

std::string Describe(const TEvent& event) {
    auto where = [&] {
        return " at " + std::to_string(event.Mouse.Where.X) + "," +
               std::to_string(event.Mouse.Where.Y);
    };
    auto buttons = [&] {
        std::string text;
        if (event.Mouse.Buttons & mbLeftButton) text += " left";
        if (event.Mouse.Buttons & mbMiddleButton) text += " middle";
        if (event.Mouse.Buttons & mbRightButton) text += " right";
        return text;
    };
    switch (event.What) {
        case evKeyDown: return "Key " + KeyName(event.Key.Code);
        case evMouseDown:
            return std::string(event.Mouse.Double ? "Double click" : "Mouse down") + where() +
                   buttons();
        case evMouseUp: return "Mouse up" + where() + buttons();
        case evMouseMove: return "Mouse move" + where() + buttons();
        case evMouseAuto: return "Mouse held" + where() + buttons();
        case evMouseWheel:
            return std::string("Wheel ") + (event.Mouse.Wheel < 0 ? "up" : "down") + where();
        case evBroadcast:
            if (event.Message.Command == cmScreenChanged) return "Screen size changed";
            return "Broadcast " + std::to_string(event.Message.Command);
        default: return "Event " + std::to_string(event.What);
    }
}

// Keeps, for the event line, a note of what the terminal gave last.
class TEchoScreen : public TTerminalScreen {
public:
    bool ReadEvent(TEvent& event, int timeoutMs) override {
        if (!TTerminalScreen::ReadEvent(event, timeoutMs)) return false;
        if (event.What == evMouseAuto) {
            ++Repeats;
        } else {
            Last = Describe(event);
            ++Count;
            Repeats = 0;
        }
        return true;
    }

    std::string Last = "none yet";
    int Count = 0;
    int Repeats = 0;  // evMouseAuto since the last other event
};

class TEventLine : public TView {
public:
    TEventLine(const TRect& bounds, const TEchoScreen& screen) : TView(bounds), Screen(screen) {
        GrowMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;
    }
    void Draw() override {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', colors::kInfoPane, Size.X);
        std::string size = std::to_string(Owner->Size.X) + "x" + std::to_string(Owner->Size.Y);
        std::string text = "Event " + std::to_string(Screen.Count) + ": " + Screen.Last;
        if (Screen.Repeats) text += ", held " + std::to_string(Screen.Repeats);
        row.MoveStr(1, text, 0);
        row.MoveStr(Size.X - int(size.size()) - 1, size, 0);
        WriteLine(0, 0, Size.X, 1, row);
    }
    void Update() {
        if (Shown == Screen.Count && ShownRepeats == Screen.Repeats) return;
        Shown = Screen.Count;
        ShownRepeats = Screen.Repeats;
        DrawView();
    }

private:
    const TEchoScreen& Screen;
    int Shown = -1;
    int ShownRepeats = 0;
};

// The window's interior: lines of text, the newest at the bottom.
class TLinesView : public TView {
public:
    explicit TLinesView(const TRect& bounds) : TView(bounds) { GrowMode = gfGrowHiX | gfGrowHiY; }
    void Draw() override {
        uint8_t attr = ColorsAround(this).Interior;
        size_t first = Lines.size() > size_t(Size.Y) ? Lines.size() - size_t(Size.Y) : 0;
        for (int y = 0; y < Size.Y; ++y) {
            TDrawBuffer row(Size.X);
            row.MoveChar(0, U' ', attr, Size.X);
            if (first + size_t(y) < Lines.size()) row.MoveStr(1, Lines[first + size_t(y)], attr);
            WriteLine(0, y, Size.X, 1, row);
        }
    }
    void Add(std::string line) {
        Lines.push_back(std::move(line));
        DrawView();
    }

private:
    std::vector<std::string> Lines;
};

class TDemoWindow : public TWindow {
public:
    TDemoWindow(const TRect& bounds, std::string title, short number)
        : TWindow(bounds, std::move(title), number) {
        TRect inside = GetExtent();
        inside.Grow(-1, -1);
        Lines = new TLinesView(inside);
        Insert(Lines);
    }
    TLinesView* Lines;
};

// All 256 attributes: a row for each background, the foreground's hex digit in each cell.
class TColorChart : public TView {
public:
    explicit TColorChart(const TRect& bounds) : TView(bounds) {}
    void Draw() override {
        for (int y = 0; y < Size.Y; ++y) {
            TDrawBuffer row(Size.X);
            for (int fg = 0; fg < 16 && y < 16; ++fg) {
                // Set directly: to MoveChar, attribute 0 means "leave the attribute alone".
                uint8_t attr = uint8_t(y << 4 | fg);
                row[2 * fg] = {U' ', attr};
                row[2 * fg + 1] = {char32_t("0123456789ABCDEF"[fg]), attr};
            }
            WriteLine(0, y, Size.X, 1, row);
        }
    }
};

// A bar that fills while nothing else happens, as a long step's progress would.
class TDemoBar : public TView {
public:
    explicit TDemoBar(const TRect& bounds) : TView(bounds) {}
    void Draw() override {
        TDrawBuffer row(Size.X);
        int filled = Size.X * Percent / 100;
        row.MoveChar(0, U'\u2588', colors::kGrayInterior, filled);
        row.MoveChar(filled, U'\u2592', colors::kGrayInterior, Size.X - filled);
        WriteLine(0, 0, Size.X, 1, row);
    }
    int Percent = 0;
};

class TDemoApp : public TApplication {
public:
    explicit TDemoApp(TEchoScreen& screen) : TApplication(screen), Echo(screen) {
        Initialize();
        TRect line = GetExtent();
        line.A.Y = line.B.Y - 2;
        line.B.Y -= 1;
        EventLine = new TEventLine(line, Echo);
        Insert(EventLine);
        Window = new TDemoWindow(TRect(2, 1, 52, 13), "Demo", 1);
        InsertWindow(Window);
        Window->Lines->Add("Try the menus, the keys and the mouse.");
    }

    TDeskTop* InitDeskTop(TRect bounds) override {
        bounds.A.Y += 1;
        bounds.B.Y -= 2;  // one row for the event line
        return new TDeskTop(bounds);
    }

    TMenuBar* InitMenuBar(TRect bounds) override {
        return new TMenuBar(bounds, {
            TMenuItem::Sub("~F~ile", StandardFileItems()),
            TMenuItem::Sub("~T~est", {
                TMenuItem::Item("~D~ialog...", cmTestDialog),
                TMenuItem::Item("~W~rite a line", cmTestWrite, kbF(4), "F4"),
                TMenuItem::Item("~M~essage box...", cmTestMessage),
                TMenuItem::Item("~P~rogress", cmTestProgress),
                TMenuItem::Item("C~o~lours", cmTestColors),
                TMenuItem::Separator(),
                TMenuItem::Item("~C~rash", cmTestCrash),
                TMenuItem::Item("T~h~row", cmTestThrow),
            }),
            TMenuItem::Sub("~W~indow", StandardWindowItems()),
        });
    }

    TStatusLine* InitStatusLine(TRect bounds) override {
        std::vector<TStatusItem> items = {{"~Alt-X~ Exit", kbAlt('X'), cmQuit},
                                          {"~F4~ Write", kbF(4), cmTestWrite},
                                          {"~F10~ Menu", kbF(10), cmMenu}};
        for (TStatusItem& item : StandardStatusKeys()) items.push_back(item);
        return new TStatusLine(bounds, {TStatusDef{0, 0xFFFF, items}});
    }

    void Idle() override {
        TApplication::Idle();
        if (EventLine) EventLine->Update();
    }

    void HandleEvent(TEvent& event) override {
        TApplication::HandleEvent(event);
        if (event.What != evCommand) return;
        switch (event.Message.Command) {
            case cmTestDialog: RunDialog(); break;
            case cmOpen: OpenFile(); break;
            case cmTestWrite: Write("Line " + std::to_string(++Written) + " written"); break;
            case cmTestMessage:
                MessageBox("\x03" "A message box with one button.", mfInformation | mfOKButton);
                break;
            case cmTestProgress: RunProgress(); break;
            case cmTestColors: ShowColors(); break;
            case cmTestCrash: std::raise(SIGSEGV); break;
            case cmTestThrow: throw std::runtime_error("tv-demo was asked to throw");
            default: return;
        }
        ClearEvent(event);
    }

private:
    void Write(std::string line) {
        // The window may have been closed; a new one takes its place.
        bool open = false;
        for (TView* view : DeskTop->Children()) open = open || view == Window;
        if (!open) {
            Window = new TDemoWindow(TRect(2, 1, 52, 13), "Demo", 1);
            InsertWindow(Window);
        }
        Window->Lines->Add(std::move(line));
    }

    // File > Open: the file dialog, and the name it gave on a line of its own.
    void OpenFile() {
        std::string name;
        if (!RunFileDialog("*.*", name)) {
            Write("Open cancelled");
            return;
        }
        Write("Chosen:");
        Write(FileNameToText(name));
    }

    void RunDialog() {
        auto* dialog = new TDialog(TRect(0, 0, 36, 9), "Two buttons");
        dialog->Options |= ofCentered;
        dialog->Insert(new TStaticText(TRect(2, 2, 34, 3), "\x03" "Which one?"));
        dialog->Insert(new TButton(TRect(6, 5, 16, 7), "~Y~es", cmYes, bfDefault));
        dialog->Insert(new TButton(TRect(20, 5, 30, 7), "~N~o", cmNo, bfNormal));
        dialog->SelectNext(true);
        uint16_t result = ExecuteDialog(dialog);
        Write(std::string("Dialog closed with ") +
              (result == cmYes ? "Yes" : result == cmNo ? "No" : "Cancel"));
    }

    void ShowColors() {
        auto* window = new TWindow(TRect(44, 1, 78, 19), "Colours", 2);
        window->Flags = wfMove | wfClose;
        window->Insert(new TColorChart(TRect(1, 1, 33, 17)));
        InsertWindow(window);
    }

    void RunProgress() {
        // Draws without reading events, as a step does.
        auto* box = new TDialog(TRect(0, 0, 44, 6), "Progress");
        box->Options |= ofCentered;
        auto* bar = new TDemoBar(TRect(3, 2, 41, 3));
        box->Insert(bar);
        DeskTop->Insert(box);
        for (int percent = 0; percent <= 100; ++percent) {
            bar->Percent = percent;
            bar->DrawView();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        DeskTop->Destroy(box);
        Write("Progress done");
    }

    TEchoScreen& Echo;
    TEventLine* EventLine = nullptr;
    TDemoWindow* Window = nullptr;
    int Written = 0;
};

}  // namespace

int main() {
    std::unique_ptr<TEchoScreen> screen;
    try {
        screen = std::make_unique<TEchoScreen>();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tv-demo: %s\n", e.what());
        return 1;
    }
    // What the program throws later is left uncaught, to show the terminal restored.
    TDemoApp app(*screen);
    app.Run();
    return 0;
}
