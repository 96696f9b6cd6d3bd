// The real Windows console for TConsoleScreen. The program draws on a screen buffer of its
// own; the one it found is made active again, its window's contents written back (a
// console that does not repaint on the switch, as wine's on a terminal, shows them again)
// and its modes set again when the program ends: orderly, by exit(), by an exception nobody
// caught, by Ctrl+C, Ctrl+Break or the console's closing (SetConsoleCtrlHandler, after the
// ending cleanup) and by a crash (the unhandled exception filter). One console is held at
// a time; the state behind that is the process's.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "tv/console_input_windows.h"
#include "tv/console_screen.h"
#include "tv/system_screen.h"

namespace {

std::atomic<void (*)()> EndingCleanup{nullptr};

class TWin32Console;
TWin32Console* HeldConsole = nullptr;

TPoint WindowSizeOf(const CONSOLE_SCREEN_BUFFER_INFO& info) {
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

class TWin32Console : public TConsoleDevice {
public:
    TWin32Console() {
        if (HeldConsole) throw std::runtime_error("the console is in use already");
        // The console itself, also when stdin or stdout lead elsewhere.
        Input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        Original = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        if (Input == INVALID_HANDLE_VALUE || Original == INVALID_HANDLE_VALUE ||
            !GetConsoleMode(Input, &SavedInputMode) ||
            !GetConsoleScreenBufferInfo(Original, &SavedInfo)) {
            CloseHandles();
            throw std::runtime_error("the screen needs a console");
        }
        GetConsoleCursorInfo(Original, &SavedCursor);
        Buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (Buffer == INVALID_HANDLE_VALUE) {
            CloseHandles();
            throw std::runtime_error("cannot make a screen buffer of the console");
        }
        HeldConsole = this;
        Take();
        SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
        OldFilter = SetUnhandledExceptionFilter(OnCrash);
        OldTerminate = std::set_terminate([] {
            GiveBackHeld();
            if (OldTerminate) OldTerminate();
            std::abort();
        });
        static bool atExitSet = false;
        if (!atExitSet) {
            atExitSet = true;
            std::atexit(GiveBackHeld);
        }
    }

    ~TWin32Console() override {
        GiveBack();
        SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
        SetUnhandledExceptionFilter(OldFilter);
        std::set_terminate(OldTerminate);
        HeldConsole = nullptr;
        CloseHandles();
    }

    TPoint WindowSize() override {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(Buffer, &info)) return {};
        TPoint size = WindowSizeOf(info);
        // The buffer as large as its window: no scroll bars, and every cell on the screen.
        if (info.dwSize.X != size.X || info.dwSize.Y != size.Y || info.srWindow.Left != 0 ||
            info.srWindow.Top != 0) {
            SMALL_RECT window{0, 0, SHORT(size.X - 1), SHORT(size.Y - 1)};
            SetConsoleWindowInfo(Buffer, TRUE, &window);
            SetConsoleScreenBufferSize(Buffer, COORD{SHORT(size.X), SHORT(size.Y)});
        }
        return size;
    }

    void WriteRow(int y, std::span<const TConsoleCell> cells) override {
        Row.resize(cells.size());
        for (size_t x = 0; x < cells.size(); ++x) {
            Row[x].Char.UnicodeChar = wchar_t(cells[x].Char);
            Row[x].Attributes = cells[x].Attr;
        }
        SMALL_RECT area{0, SHORT(y), SHORT(cells.size() - 1), SHORT(y)};
        WriteConsoleOutputW(Buffer, Row.data(), COORD{SHORT(cells.size()), 1}, COORD{0, 0}, &area);
    }

    void PlaceCursor(TPoint where, bool visible) override {
        if (visible && where != CursorAt) SetConsoleCursorPosition(Buffer, COORD{SHORT(where.X), SHORT(where.Y)});
        if (visible != (CursorState == 1)) {
            CONSOLE_CURSOR_INFO cursor{SavedCursor.dwSize ? SavedCursor.dwSize : 25, visible};
            SetConsoleCursorInfo(Buffer, &cursor);
            CursorState = visible ? 1 : 0;
        }
        if (visible) CursorAt = where;
    }

    bool ReadInput(std::vector<TConsoleInput>& records, int timeoutMs) override {
        DWORD wait = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
        if (WaitForSingleObject(Input, wait) != WAIT_OBJECT_0) return false;
        INPUT_RECORD read[64];
        DWORD got = 0;
        if (!ReadConsoleInputW(Input, read, 64, &got)) return false;
        for (DWORD i = 0; i < got; ++i) {
            TConsoleInput input = ConsoleInputOf(read[i]);
            if (input.Kind != TConsoleInput::Other) records.push_back(input);
        }
        return !records.empty();
    }

    void Suspend() override {
        GiveBack();
        InShell = true;
    }

    void Resume() override {
        InShell = false;
        Take();
    }

    // Puts back the console the program found, once for each time it was taken.
    void GiveBack() {
        if (!Taken.exchange(false)) return;
        SetConsoleActiveScreenBuffer(Original);
        COORD size{SHORT(SavedSize.X), SHORT(SavedSize.Y)};
        if (!SavedCells.empty()) {
            SMALL_RECT area = SavedInfo.srWindow;
            WriteConsoleOutputW(Original, SavedCells.data(), size, COORD{0, 0}, &area);
        }
        SetConsoleCursorInfo(Original, &SavedCursor);
        SetConsoleCursorPosition(Original, SavedInfo.dwCursorPosition);
        SetConsoleMode(Input, SavedInputMode);
    }

    static void GiveBackHeld() {
        if (HeldConsole) HeldConsole->GiveBack();
    }

private:
    // Keeps what the console shows now and draws on the program's own buffer from here on.
    void Take() {
        GetConsoleScreenBufferInfo(Original, &SavedInfo);
        SavedSize = WindowSizeOf(SavedInfo);
        SavedCells.assign(size_t(SavedSize.X) * size_t(SavedSize.Y), CHAR_INFO{});
        SMALL_RECT area = SavedInfo.srWindow;
        if (!ReadConsoleOutputW(Original, SavedCells.data(), COORD{SHORT(SavedSize.X), SHORT(SavedSize.Y)},
                                COORD{0, 0}, &area)) {
            SavedCells.clear();
        }
        // Ctrl+C comes as the event it is; the mouse comes to the program, not to selection.
        SetConsoleMode(Input, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT |
                                  ENABLE_EXTENDED_FLAGS);
        SetConsoleActiveScreenBuffer(Buffer);
        CursorState = -1;
        CursorAt = {-1, -1};
        Taken = true;
    }

    void CloseHandles() {
        for (HANDLE* handle : {&Buffer, &Original, &Input}) {
            if (*handle != INVALID_HANDLE_VALUE && *handle != nullptr) CloseHandle(*handle);
            *handle = INVALID_HANDLE_VALUE;
        }
    }

    static BOOL WINAPI OnConsoleEnd(DWORD event) {
        switch (event) {
            case CTRL_C_EVENT:
            case CTRL_BREAK_EVENT:
                // Meant for the shell that runs on the console meanwhile.
                if (HeldConsole && HeldConsole->InShell) return TRUE;
                [[fallthrough]];
            case CTRL_CLOSE_EVENT:
            case CTRL_SHUTDOWN_EVENT:
                if (void (*cleanup)() = EndingCleanup.load()) cleanup();
                GiveBackHeld();
                TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
                return TRUE;
            default: return FALSE;
        }
    }

    static LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
        GiveBackHeld();
        return OldFilter ? OldFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
    }

    HANDLE Input = INVALID_HANDLE_VALUE;
    HANDLE Original = INVALID_HANDLE_VALUE;  // the screen buffer the program found
    HANDLE Buffer = INVALID_HANDLE_VALUE;    // the program's own
    DWORD SavedInputMode = 0;
    CONSOLE_SCREEN_BUFFER_INFO SavedInfo{};
    CONSOLE_CURSOR_INFO SavedCursor{};
    TPoint SavedSize;
    std::vector<CHAR_INFO> SavedCells;  // of the window the program found
    std::vector<CHAR_INFO> Row;
    std::atomic<bool> Taken{false};
    std::atomic<bool> InShell{false};
    int CursorState = -1;
    TPoint CursorAt{-1, -1};

    static inline LPTOP_LEVEL_EXCEPTION_FILTER OldFilter = nullptr;
    static inline std::terminate_handler OldTerminate = nullptr;
};

}  // namespace

TConsoleInput ConsoleInputOf(const INPUT_RECORD& record, TPoint window) {
    TConsoleInput input;
    switch (record.EventType) {
        case KEY_EVENT: {
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            input.Kind = TConsoleInput::Key;
            input.KeyDown = key.bKeyDown;
            input.RepeatCount = key.wRepeatCount;
            input.VirtualKey = key.wVirtualKeyCode;
            input.Char = char16_t(key.uChar.UnicodeChar);
            input.ControlKeys = key.dwControlKeyState;
            break;
        }
        case MOUSE_EVENT: {
            const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
            input.Kind = TConsoleInput::Mouse;
            input.Where = {mouse.dwMousePosition.X - window.X, mouse.dwMousePosition.Y - window.Y};
            input.Buttons = mouse.dwButtonState;
            input.MouseFlags = mouse.dwEventFlags;
            input.ControlKeys = mouse.dwControlKeyState;
            break;
        }
        case WINDOW_BUFFER_SIZE_EVENT: input.Kind = TConsoleInput::Size; break;
        default: break;
    }
    return input;
}

std::unique_ptr<TScreen> OpenSystemScreen() {
    return std::make_unique<TConsoleScreen>(std::make_unique<TWin32Console>());
}

void SetEndingSignalCleanup(void (*cleanup)()) { EndingCleanup.store(cleanup); }
