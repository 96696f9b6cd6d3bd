#include "tv/file_dialog.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/case_fold.h"
#include "text/cp866.h"
#include "text/utf8.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/history.h"
#include "tv/program.h"
#include "tv/window.h"

// ---- The directory logic ----

namespace {

// The pattern and the name as FoldedChars: letter case aside, a byte outside UTF-8 matches
// only itself or '?'.
bool MatchUnits(const std::u32string& pattern, const std::u32string& name) {
    // Greedy with a step back to the last '*': linear enough for file names.
    size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string JoinPath(const std::string& directory, std::string_view name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// Sorts by name ignoring case; names that differ only in case keep the bytes' order.
void SortByName(std::vector<TDirEntry>& entries) {
    std::vector<std::pair<std::u32string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(FoldedChars(entries[i].Name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return entries[a.second].Name < entries[b.second].Name;
    });
    std::vector<TDirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.find_first_not_of(';') == std::string_view::npos) return true;
    const std::u32string n = FoldedChars(name);
    // Patterns separated by ';': a name matches when it matches one of them.
    for (size_t start = 0; start <= pattern.size();) {
        size_t end = std::min(pattern.find(';', start), pattern.size());
        std::string_view piece = pattern.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (MatchUnits(FoldedChars(piece), n)) return true;
        // As on DOS, "X.*" also means X without an extension.
        if (piece.size() >= 2 && piece.ends_with(".*") && name.find('.') == std::string_view::npos &&
            MatchUnits(FoldedChars(piece.substr(0, piece.size() - 2)), n)) {
            return true;
        }
    }
    return false;
}

TDirListing ReadDirectory(const std::string& directory, std::string_view wildcard) {
    TDirListing listing;
    auto add = [&](std::string name, const std::string& path, unsigned char type) {
        TDirEntry entry;
        entry.Name = std::move(name);
        struct stat st;
        if (stat(path.c_str(), &st) == 0) {
            entry.Directory = S_ISDIR(st.st_mode);
            entry.Size = entry.Directory ? 0 : uintmax_t(st.st_size);
            entry.Time = st.st_mtime;
        } else {
            // A dangling link, or no right to look: what the directory itself tells.
            entry.Directory = type == DT_DIR;
        }
        return entry;
    };
    if (directory != "/") listing.Entries.push_back(add("..", JoinPath(directory, ".."), DT_DIR));
    // The parent is a directory even when it cannot be looked at.
    if (!listing.Entries.empty()) listing.Entries.front().Directory = true;

    DIR* dir = opendir(directory.c_str());
    if (!dir) {
        listing.Error = "Cannot read " + FileNameToText(directory) + ": " + std::strerror(errno);
        return listing;
    }
    const bool showHidden = wildcard.starts_with('.');
    std::vector<TDirEntry> directories, files;
    while (const dirent* found = readdir(dir)) {
        std::string name = found->d_name;
        if (name == "." || name == "..") continue;
        if (name.front() == '.' && !showHidden) continue;
        TDirEntry entry = add(name, JoinPath(directory, name), found->d_type);
        if (entry.Directory) {
            directories.push_back(std::move(entry));
        } else if (WildcardMatch(wildcard, entry.Name)) {
            files.push_back(std::move(entry));
        }
    }
    closedir(dir);
    SortByName(directories);
    SortByName(files);
    for (auto* group : {&directories, &files}) {
        for (TDirEntry& entry : *group) listing.Entries.push_back(std::move(entry));
    }
    return listing;
}

std::string NormalizePath(std::string_view absolutePath) {
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= absolutePath.size()) {
        size_t end = absolutePath.find('/', at);
        if (end == std::string_view::npos) end = absolutePath.size();
        std::string_view part = absolutePath.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string path;
    for (std::string_view part : parts) {
        path += '/';
        path += part;
    }
    return path.empty() ? "/" : path;
}

std::string HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && *user->pw_dir) {
        return user->pw_dir;
    }
    return "/";
}

std::string CurrentDirectory() {
    std::string buffer(4096, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.c_str();
}

std::string ExpandFileName(std::string_view directory, std::string_view typed) {
    std::string path;
    if (typed == "~" || typed.starts_with("~/")) {
        path = HomeDirectory();
        path += typed.substr(1);
    } else if (typed.starts_with('/')) {
        path = typed;
    } else {
        path = JoinPath(std::string(directory), typed);
    }
    return NormalizePath(path);
}

// ---- TFileInputLine ----

TFileInputLine::TFileInputLine(const TRect& bounds, int maxLen) : TInputLine(bounds, maxLen) {
    EventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
    TInputLine::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused &&
        event.Message.InfoPtr && !GetState(sfSelected)) {
        const auto* entry = static_cast<const TDirEntry*>(event.Message.InfoPtr);
        SetData(entry->Directory ? entry->Name + "/" : entry->Name);
    }
}

// ---- TFileList ----

TFileList::TFileList(const TRect& bounds, TScrollBar* scrollBar)
    : TListViewer(bounds, 2, nullptr, scrollBar) {
    SearchByLetters = true;
}

std::string TFileList::GetText(int item) const {
    if (item < 0 || size_t(item) >= Entries.size()) return {};
    const TDirEntry& entry = Entries[size_t(item)];
    std::string text = FileNameToText(entry.Name);
    if (entry.Directory) text += '/';
    return text;
}

const TDirEntry* TFileList::FocusedEntry() const {
    if (Focused < 0 || size_t(Focused) >= Entries.size()) return nullptr;
    return &Entries[size_t(Focused)];
}

void TFileList::TellFocused() {
    Message(Owner, evBroadcast, cmFileFocused, const_cast<TDirEntry*>(FocusedEntry()));
}

void TFileList::FocusItem(int item) {
    TListViewer::FocusItem(item);
    TellFocused();
}

void TFileList::SetState(uint16_t state, bool enable) {
    TListViewer::SetState(state, enable);
    // Coming into the list shows its focused entry in the input line.
    if ((state & sfFocused) && enable) TellFocused();
}

void TFileList::NewList(std::vector<TDirEntry> entries, std::string_view focusName) {
    Entries = std::move(entries);
    int focus = 0;
    for (size_t i = 0; i < Entries.size(); ++i) {
        if (!focusName.empty() && Entries[i].Name == focusName) focus = int(i);
    }
    Focused = 0;
    TopItem = 0;
    SetRange(int(Entries.size()));
    if (Range > 0) {
        FocusItem(focus);
    } else {
        TellFocused();
    }
}

// ---- TFileInfoPane ----

namespace {

std::string TimeText(std::time_t time) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%s %2d, %04d  %02d:%02d", kMonths[local.tm_mon % 12],
                  local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

// The rows of a message in `rows` rows of `width`, broken at a blank where one is near
// the end of a row; a message too long for them shows its end, where the reason is.
std::vector<std::u32string> WrapRows(std::u32string text, int width, int rows) {
    std::vector<std::u32string> lines;
    if (width <= 0 || rows <= 0) return lines;
    const size_t room = size_t(width) * size_t(rows);
    if (text.size() > room) {
        text.erase(0, text.size() - (room - 1));
        text.insert(text.begin(), U'\u25C4');  // ◄
    }
    size_t at = 0;
    while (at < text.size() && int(lines.size()) < rows) {
        size_t take = std::min(text.size() - at, size_t(width));
        if (at + take < text.size() && int(lines.size()) + 1 < rows) {
            size_t blank = text.rfind(U' ', at + take);
            if (blank != std::u32string::npos && blank > at + take / 2) take = blank - at + 1;
        }
        lines.push_back(text.substr(at, take));
        at += take;
    }
    return lines;
}

}  // namespace

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { EventMask |= evBroadcast; }

void TFileInfoPane::Draw() {
    const int width = Size.X - 2;  // a blank on either side
    // A directory that cannot be read: why, over the whole pane.
    const std::vector<std::u32string> error = WrapRows(DecodeChars(Error), width, Size.Y);
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer row(Size.X);
        auto put = [&](int x, const std::u32string& text) {
            for (size_t i = 0; i < text.size() && x + int(i) < Size.X - 1; ++i) {
                row.PutChar(x + int(i), text[i]);
            }
        };
        if (!Error.empty()) {
            row.MoveChar(0, U' ', colors::kInfoPaneError, Size.X);
            if (size_t(y) < error.size()) put(1, error[size_t(y)]);
        } else if (y == 0) {
            row.MoveChar(0, U' ', colors::kInfoPane, Size.X);
            // A long path shows its end, where the directory's own name is.
            std::u32string text = DecodeChars(FileNameToText(Path));
            if (int(text.size()) > width && width > 1) {
                text.erase(0, text.size() - size_t(width - 1));
                text.insert(text.begin(), U'\u25C4');  // ◄
            }
            put(1, text);
        } else {
            row.MoveChar(0, U' ', colors::kInfoPane, Size.X);
            if (y == 1 && HasEntry) {
                std::string right = Entry.Directory ? "Directory" : std::to_string(Entry.Size);
                if (Entry.Time != 0) right += "  " + TimeText(Entry.Time);
                std::u32string details = DecodeChars(right);
                int detailsAt = std::max(width - int(details.size()), 0);
                std::u32string name = DecodeChars(FileNameToText(Entry.Name));
                if (Entry.Directory) name += U'/';
                int room = std::max(detailsAt - 2, 0);
                if (int(name.size()) > room && room > 0) {
                    name.resize(size_t(room - 1));
                    name.push_back(U'\u25BA');  // ►
                }
                if (int(name.size()) > room) name.resize(size_t(room));
                put(1, name);
                put(1 + detailsAt, details);
            }
        }
        WriteLine(0, y, Size.X, 1, row);
    }
}

void TFileInfoPane::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileFocused) {
        HasEntry = event.Message.InfoPtr != nullptr;
        if (HasEntry) Entry = *static_cast<const TDirEntry*>(event.Message.InfoPtr);
        DrawView();
    }
}

// ---- TFileDialog ----

TFileDialog::TFileDialog(std::string wildcard, std::string title, std::string inputName,
                         uint16_t options, uint8_t historyId, std::string directory)
    : TDialog(TRect(0, 0, 64, 19), std::move(title)),
      WildCard(std::move(wildcard)),
      HistoryId(historyId) {
    Options |= ofCentered;

    FileNameLine = new TFileInputLine(TRect(3, 3, 45, 4));
    Insert(FileNameLine);
    Insert(new TLabel(TRect(2, 2, 4 + CStrLen(inputName), 3), inputName, FileNameLine));
    History = new THistory(TRect(45, 3, 48, 4), FileNameLine, historyId);
    Insert(History);

    auto* bar = new TScrollBar(TRect(3, 14, 48, 15));
    Insert(bar);
    FileList = new TFileList(TRect(3, 6, 48, 14), bar);
    Insert(FileList);
    Insert(new TLabel(TRect(2, 5, 10, 6), "Fi~l~es", FileList));

    int y = 3;
    auto button = [&](const char* text, uint16_t command, uint8_t flags) {
        Insert(new TButton(TRect(50, y, 61, y + 2), text, command, flags));
        y += 3;
    };
    if (options & fdOpenButton) {
        button("~O~pen", cmFileOpen, bfDefault);
        AcceptCommand = cmFileOpen;
    }
    if (options & fdOKButton) button("O~K~", cmOK, (options & fdOpenButton) ? bfNormal : bfDefault);
    button("Cancel", cmCancel, bfNormal);

    InfoPane = new TFileInfoPane(TRect(1, 16, 63, 18));
    Insert(InfoPane);

    FileNameLine->Select();
    FileNameLine->SetData(WildCard);
    std::string start = directory.empty() ? CurrentDirectory()
                                          : ExpandFileName(CurrentDirectory(), directory);
    ChangeDirectory(start);
}

void TFileDialog::ChangeDirectory(const std::string& directory, std::string_view focusName) {
    Directory = NormalizePath(directory);
    TDirListing listing = ReadDirectory(Directory, WildCard);
    InfoPane->Path = JoinPath(Directory, WildCard);
    InfoPane->Error = std::move(listing.Error);
    FileList->NewList(std::move(listing.Entries), focusName);
    InfoPane->DrawView();
}

void TFileDialog::HandleEvent(TEvent& event) {
    // The history keeps the full names of accepted files, not what the line held when a
    // button was pressed: Valid records them.
    if (event.What == evBroadcast && event.Message.Command == cmRecordHistory) {
        ClearEvent(event);
        return;
    }
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmFileOpen && GetState(sfModal)) {
        EndModal(cmFileOpen);
        ClearEvent(event);
    } else if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
               event.Message.InfoPtr == FileList) {
        PutEvent(TEvent::Command(AcceptCommand, this));
        ClearEvent(event);
    }
}

bool TFileDialog::Valid(uint16_t command) {
    if (command != cmFileOpen && command != cmOK) return TDialog::Valid(command);
    const std::string typed = FileNameLine->GetData();
    if (typed.empty()) return false;
    const std::string full = ExpandFileName(Directory, typed);
    const size_t slash = full.rfind('/');
    const std::string parent = slash == 0 ? "/" : full.substr(0, slash);
    const std::string last = full.substr(slash + 1);

    if (HasWildcard(last)) {
        WildCard = last;
        FileNameLine->SetData(WildCard);
        ChangeDirectory(parent);
        return false;
    }
    if (typed.ends_with('/') || IsDirectory(full)) {
        // Going up lands on the directory we came from.
        std::string cameFrom;
        if (Directory.size() > full.size() && Directory.starts_with(full) &&
            (full == "/" || Directory[full.size()] == '/')) {
            std::string rest = Directory.substr(full == "/" ? 1 : full.size() + 1);
            cameFrom = rest.substr(0, rest.find('/'));
        }
        FileNameLine->SetData(WildCard);
        ChangeDirectory(full, cameFrom);
        return false;
    }
    ChosenName = full;
    HistoryAdd(HistoryId, ChosenName);
    return true;
}

// ---- RunFileDialog ----

namespace {

// Where the last dialog closed, and the program's current directory at that time.
struct TLastPlace {
    std::string Directory;
    std::string CurrentDirectory;
};

TLastPlace& LastPlace() {
    static TLastPlace place;
    return place;
}

}  // namespace

bool RunFileDialog(const std::string& wildcard, const std::string& title,
                   const std::string& inputName, uint8_t historyId, std::string& chosenFullName) {
    TProgram* program = TProgram::Application;
    if (!program || !program->DeskTop) return false;
    TLastPlace& last = LastPlace();
    const std::string current = CurrentDirectory();
    std::string start;
    if (!last.Directory.empty() && last.CurrentDirectory == current && IsDirectory(last.Directory)) {
        start = last.Directory;
    }
    auto* dialog = new TFileDialog(wildcard, title, inputName, fdOpenButton | fdOKButton,
                                   historyId, start);
    const uint16_t result = program->DeskTop->ExecView(dialog);
    last = {dialog->Directory, current};
    const bool accepted = result != cmCancel && !dialog->FileName().empty();
    if (accepted) chosenFullName = dialog->FileName();
    delete dialog;
    return accepted;
}

bool RunFileDialog(const std::string& wildcard, std::string& chosenFullName) {
    return RunFileDialog(wildcard, "Open file", "~F~ile name", 1, chosenFullName);
}
