// console_cells.exe: what a test sees of, and types into, another program's Windows console.
// It attaches to the console of a running process, named by its id or its executable's name,
// and either prints the cells of the active screen buffer's window or writes key records
// into the console's input, as a keyboard would.
//   console_cells dump PROCESS   "window WxH buffer WxH", then each row of the window, UTF-8
//   console_cells keys PROCESS KEY...   KEY: F1..F12, Enter, Escape, Tab, M-x (Alt+x),
//                                       C-x (Ctrl+x); anything else is typed as it is
// Exit status 0 on success, 1 with a line on stderr otherwise.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& why) {
    std::fprintf(stderr, "console_cells: %s\n", why.c_str());
    return 1;
}

std::wstring Widened(const char* text) {
    int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(size_t(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                     nullptr, nullptr);
    std::string text(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

// The id of a process: the number given, or the first one whose executable has the name.
DWORD ProcessIdOf(const char* process) {
    char* end = nullptr;
    unsigned long id = std::strtoul(process, &end, 10);
    if (end != process && *end == '\0') return DWORD(id);
    const std::wstring name = Widened(process);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) found = entry.th32ProcessID;
    }
    CloseHandle(snapshot);
    return found;
}

HANDLE OpenConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

void WriteOut(HANDLE out, const std::string& text) {
    DWORD written = 0;
    WriteFile(out, text.data(), DWORD(text.size()), &written, nullptr);
}

int Dump(HANDLE out) {
    HANDLE screen = OpenConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        return Fail("cannot read the console's screen buffer");
    }
    const SMALL_RECT window = info.srWindow;
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    std::string text = "window " + std::to_string(width) + "x" + std::to_string(height) +
                       " buffer " + std::to_string(info.dwSize.X) + "x" +
                       std::to_string(info.dwSize.Y) + "\n";
    std::wstring row(size_t(width), L' ');
    for (int y = window.Top; y <= window.Bottom; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, row.data(), DWORD(width), COORD{window.Left, SHORT(y)},
                                    &read);
        text += Utf8(row.substr(0, read)) + "\n";
    }
    WriteOut(out, text);
    CloseHandle(screen);
    return 0;
}

// A key's press and release as the console gives them.
void AddKey(std::vector<INPUT_RECORD>& records, WORD virtualKey, wchar_t c, DWORD controlKeys) {
    for (BOOL down : {TRUE, FALSE}) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        key.bKeyDown = down;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = virtualKey;
        key.wVirtualScanCode = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
        key.uChar.UnicodeChar = c;
        key.dwControlKeyState = controlKeys;
        records.push_back(record);
    }
}

// The virtual key of a letter or digit; 0 for the rest, which the program takes by their
// character.
WORD VirtualKeyOf(wchar_t c) {
    if (c >= L'a' && c <= L'z') return WORD(c - L'a' + L'A');
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return WORD(c);
    return 0;
}

void AddKeys(std::vector<INPUT_RECORD>& records, const std::wstring& key) {
    struct Named { const wchar_t* Name; WORD VirtualKey; wchar_t Char; };
    static constexpr Named kNamed[] = {
        {L"Enter", VK_RETURN, L'\r'}, {L"Escape", VK_ESCAPE, 0x1B}, {L"Tab", VK_TAB, L'\t'},
    };
    for (const Named& named : kNamed) {
        if (key == named.Name) return AddKey(records, named.VirtualKey, named.Char, 0);
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == L'F' && std::iswdigit(key[1])) {
        int n = std::stoi(key.substr(1));
        if (n >= 1 && n <= 12) return AddKey(records, WORD(VK_F1 + n - 1), 0, 0);
    }
    if (key.size() == 3 && key[1] == L'-' && VirtualKeyOf(key[2]) != 0) {
        const WORD virtualKey = VirtualKeyOf(key[2]);
        if (key[0] == L'M') return AddKey(records, virtualKey, key[2], LEFT_ALT_PRESSED);
        if (key[0] == L'C' && virtualKey >= 'A' && virtualKey <= 'Z') {
            return AddKey(records, virtualKey, wchar_t(virtualKey - 'A' + 1), LEFT_CTRL_PRESSED);
        }
    }
    for (wchar_t c : key) {
        AddKey(records, VirtualKeyOf(c), c, std::iswupper(c) ? SHIFT_PRESSED : 0);
    }
}

int Type(int count, char** keys) {
    std::vector<INPUT_RECORD> records;
    for (int i = 0; i < count; ++i) AddKeys(records, Widened(keys[i]));
    HANDLE input = OpenConsole(L"CONIN$");
    DWORD written = 0;
    if (input == INVALID_HANDLE_VALUE ||
        !WriteConsoleInputW(input, records.data(), DWORD(records.size()), &written) ||
        written != records.size()) {
        return Fail("cannot write into the console's input");
    }
    CloseHandle(input);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc >= 3 ? argv[1] : "";
    if (command != "dump" && command != "keys") {
        return Fail("usage: console_cells dump PROCESS | keys PROCESS KEY...");
    }
    // Taken before the console changes: the dump goes where this program's output went.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD id = ProcessIdOf(argv[2]);
    if (id == 0) return Fail(std::string("no process ") + argv[2]);
    FreeConsole();
    if (!AttachConsole(id)) return Fail(std::string("cannot attach to the console of ") + argv[2]);
    return command == "dump" ? Dump(out) : Type(argc - 3, argv + 3);
}
