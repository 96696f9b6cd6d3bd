// TConverterApp on the in-memory screen, driven by keys and the mouse: the start state,
// the menus and the status line, File > Open and File > New with the file dialog, the
// ways of closing the log window, the choice of encoder, the About box, the decode steps
// (the BASIC listing in the dialect found among them) and a failing one, and the way out.
#include "app/converter_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/log_window.h"
#include "app/tape_view.h"
#include "app/text_viewer.h"
#include "audio/recording_names.h"
#include "container/cas_container.h"
#include "core/markup.h"
#include "core/log_lines.h"
#include "geometry_printers.h"
#include "test_support.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "msx_program.h"
#include "program_script.h"
#include "tv/history_list.h"
#include "tv/memory_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr std::initializer_list<uint16_t> kDecodeCommands = {
    cmRawRecode, cmBasDecode,    cmPhase1Decode, cmPhase2Decode,
    cmCasDecode, cmBasicListing, cmRescueTape,   cmTapeView};

// All the cells of the screen, to tell whether something came back as it was.
struct TSnapshot {
    std::string Text;
    std::vector<uint8_t> Attrs;
};

TSnapshot Snap(const TMemoryScreen& screen) {
    TSnapshot shot;
    for (int y = 0; y < screen.Size().Y; ++y) {
        shot.Text += screen.Row(y) + "\n";
        for (int x = 0; x < screen.Size().X; ++x) shot.Attrs.push_back(screen.Attr(x, y));
    }
    return shot;
}

void ExpectSameScreen(const TSnapshot& now, const TSnapshot& before) {
    EXPECT_EQ(now.Text, before.Text);
    for (size_t i = 0; i < now.Attrs.size() && i < before.Attrs.size(); ++i) {
        if (now.Attrs[i] == before.Attrs[i]) continue;
        ADD_FAILURE() << "the first changed colour is at column " << i % 80 << ", row " << i / 80;
        break;
    }
}

// Cells taken by UTF-8 text: one per character.
int Columns(std::string_view text) {
    int count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// One row of an open menu box as drawn: the name with its hot letter in ~ ~, the key
// label, and whether it is drawn dim.
struct TShownItem {
    std::string Name;  // "-" for a separator
    std::string Label;
    bool Dim = false;
    bool operator==(const TShownItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TShownItem& item) {
    return out << "{" << item.Name << ", " << item.Label << (item.Dim ? ", dim}" : "}");
}

bool IsHotAttr(uint8_t attr) {
    return attr == colors::kMenuHot || attr == colors::kMenuSelectedHot;
}

class ConverterAppTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ClearHistory();  // as when the program starts: no names remembered
    }
    void TearDown() override {
        App.reset();
        Screen.reset();
        ClearHistory();
        TempDirTest::TearDown();
    }

    void Start(TPoint size = {80, 25}) {
        Screen = std::make_unique<TMemoryScreen>(size);
        App = std::make_unique<TConverterApp>(*Screen);
        Screen->OnEmpty = [this] {
            if (Stages.empty()) return false;
            std::function<void()> stage = std::move(Stages.front());
            Stages.pop_front();
            stage();
            return true;
        };
    }

    // Runs when the events pushed before it are used up, also inside a modal dialog or
    // a menu; it may push further events.
    void Then(std::function<void()> stage) { Stages.push_back(std::move(stage)); }

    // True when the program ended by itself, false when the script ran out.
    bool Run() { return RunUntilScriptEnds(*App); }

    void Keys(std::initializer_list<TKeyCode> keys) { Screen->PushKeys(keys); }
    // Types a name into the file dialog that the key or menu opened, and accepts it.
    void TypeName(const std::string& name) {
        Screen->PushText(name);
        Screen->PushKey(kbEnter);
    }
    void OpenFile(const std::string& name) {
        Keys({kbF(3)});
        TypeName(name);
    }
    void NewFile(const std::string& name) {
        Keys({kbAlt('F'), 'n'});
        TypeName(name);
    }
    // PROG.CAS, 10 PRINT A / 20 END with the line links as a running machine would have
    // them, recorded by File > New as PROG.RAW; the two names without their extension.
    std::string RecordProgram() {
        WriteFileBytes(Path("PROG.CAS"), {0x0A, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x41, 0x00, 0x10,
                                          0x80, 0x14, 0x00, 0x81, 0x00, 0x00, 0x00});
        NewFile(Path("PROG.CAS"));
        EXPECT_FALSE(Run());
        return Path("PROG");
    }
    void WriteText(const std::string& name, const std::string& text) {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Where `text` stands on the screen.
    std::optional<TPoint> Find(const std::string& text) const {
        for (int y = 0; y < Screen->Size().Y; ++y) {
            std::string row = Screen->Row(y);
            size_t at = row.find(text);
            if (at == std::string::npos) continue;
            return TPoint{Columns(row.substr(0, at)), y};
        }
        return std::nullopt;
    }
    void Click(const std::string& text) {
        std::optional<TPoint> at = Find(text);
        ASSERT_TRUE(at) << text << " is not on the screen\n" << Snap(*Screen).Text;
        Screen->PushClick(*at);
    }

    // The items of the menu box open below the bar.
    std::vector<TShownItem> MenuBoxItems() const {
        int left = -1, right = -1;
        for (int x = 1; x < Screen->Size().X; ++x) {
            char32_t c = Screen->At(x, 1).Char;
            if (c == U'┌' && left < 0) left = x;
            if (c == U'┐' && left >= 0) {
                right = x;
                break;
            }
        }
        std::vector<TShownItem> items;
        if (left < 0 || right < 0) return items;
        for (int y = 2; Screen->At(left, y).Char != U'└' && y < Screen->Size().Y; ++y) {
            if (Screen->At(left, y).Char == U'├') {
                items.push_back({"-", "", false});
                continue;
            }
            std::string row;
            bool dim = false;
            for (int x = left + 1; x < right; ++x) {
                const TCell& cell = Screen->At(x, y);
                std::string c = Screen->Text(x, y, 1);
                if (IsHotAttr(cell.Attr)) c = "~" + c + "~";
                if (cell.Char != U' ' && (cell.Attr & 0x0F) == 0x08) dim = true;
                row += c;
            }
            row = Trim(row);
            size_t gap = row.find("  ");
            TShownItem item{row, "", dim};
            if (gap != std::string::npos) item = {row.substr(0, gap), Trim(row.substr(gap)), dim};
            items.push_back(item);
        }
        return items;
    }

    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        if (!App->LogWindow) return lines;
        const TLogView& view = *App->LogWindow->LogView;
        for (int i = 0; i < view.Count; ++i) lines.push_back(StripMarkup(view.Lines[size_t(i)]));
        return lines;
    }

    int LogWindowsOnDesktop() const {
        int count = 0;
        for (TView* view : App->DeskTop->Children()) {
            count += dynamic_cast<TLogWindow*>(view) != nullptr;
        }
        return count;
    }

    static bool AllEnabled(std::initializer_list<uint16_t> commands) {
        for (uint16_t c : commands) {
            if (!TView::CommandEnabled(c)) return false;
        }
        return true;
    }
    static bool NoneEnabled(std::initializer_list<uint16_t> commands) {
        for (uint16_t c : commands) {
            if (TView::CommandEnabled(c)) return false;
        }
        return true;
    }

    std::unique_ptr<TMemoryScreen> Screen;
    std::unique_ptr<TConverterApp> App;
    std::deque<std::function<void()>> Stages;
    FreshCommandSet Commands;  // as when the program starts: every command enabled
};

std::vector<TShownItem> FileItems(bool) {
    return {{"~N~ew", "", false},           {"~O~pen...", "F3", false},
            {"Save", "F2", true},             {"Save as...", "", true},
            {"Save all", "", true},           {"-", "", false},
            {"~C~hange dir...", "", false},   {"~D~OS shell", "", false},
            {"E~x~it", "Alt+X", false}};
}

std::vector<TShownItem> DecodeItems(bool enabled) {
    if (!enabled) {
        return {{"Raw recode", "", true},
                {"Phase 1 decode", "", true},
                {"Phase 2 decode", "", true},
                {"CAS/TXT/BIN decode", "", true},
                {"BAS decode", "", true},
                {"BASIC listing (MSX or Korvet)", "", true},
                {"Rescue tape", "", true}};
    }
    return {{"~R~aw recode", "", false},
            {"Phase ~1~ decode", "", false},
            {"Phase ~2~ decode", "", false},
            {"~C~AS/TXT/BIN decode", "", false},
            {"~B~AS decode", "", false},
            {"BASIC ~l~isting (MSX or Korvet)", "", false},
            {"Rescue ~t~ape", "", false}};
}

// Without a window only View file and Close all can be chosen (Tape view wants a recording);
// the log window can be tiled, cycled and closed, but neither moved, resized nor zoomed.
std::vector<TShownItem> WindowItems(bool logWindow) {
    if (!logWindow) {
        return {{"~V~iew file...", "", false}, {"Tape view", "Ctrl+T", true},
                {"-", "", false},
                {"Tile", "", true},           {"Cascade", "", true},
                {"Cl~o~se all", "", false},   {"-", "", false},
                {"Size/Move", "Ctrl+F5", true}, {"Zoom", "F5", true},
                {"Next", "F6", true},         {"Previous", "Shift+F6", true},
                {"Close", "Alt+F3", true}};
    }
    return {{"~V~iew file...", "", false},  {"Tap~e~ view", "Ctrl+T", false},
            {"-", "", false},
            {"~T~ile", "", false},           {"C~a~scade", "", false},
            {"Cl~o~se all", "", false},      {"-", "", false},
            {"Size/Move", "Ctrl+F5", true},  {"Zoom", "F5", true},
            {"~N~ext", "F6", false},         {"~P~revious", "Shift+F6", false},
            {"~C~lose", "Alt+F3", false}};
}

std::vector<TShownItem> HelpItems(bool) { return {{"~A~bout...", "F1", false}}; }

// ---- The start state, the menus and the status line ----

TEST_F(ConverterAppTest, StartsWithoutFileOrLogWindowAndWithDecodeAndSaveDisabled) {
    Start();
    EXPECT_TRUE(NoneEnabled(kDecodeCommands));
    EXPECT_TRUE(NoneEnabled({cmSave, cmSaveAs, cmSaveAll}));
    EXPECT_TRUE(AllEnabled({cmNew, cmOpen, cmAbout, cmQuit, cmDosShell}));
    EXPECT_EQ(App->LogWindow, nullptr);
    EXPECT_EQ(App->Names.FileName, "");
    EXPECT_EQ(LogWindowsOnDesktop(), 0);
    EXPECT_FALSE(Run());
    // No window, so none of the window commands.
    EXPECT_TRUE(NoneEnabled({cmTile, cmCascade, cmResize, cmZoom, cmNext, cmPrev, cmClose}));
    // The desktop holds only its pattern.
    std::string pattern;
    for (int i = 0; i < 80; ++i) pattern += "░";
    for (int y = 1; y < 24; ++y) EXPECT_EQ(Screen->Row(y), pattern) << "row " << y;
    EXPECT_EQ(Screen->Attr(40, 12), colors::kDesktop);
}

// Disabled, the Decode items cannot be chosen: no step runs without a log window.
TEST_F(ConverterAppTest, DisabledDecodeItemsDoNothing) {
    Start();
    Keys({kbAlt('D'), kbEnter, 'r', '1', '2', 'c', 'b', 'l', kbDown, kbEnter, kbEsc, kbEsc});
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->LogWindow, nullptr);
    EXPECT_EQ(App->Names.MsrName, "");
    EXPECT_EQ(App->DeskTop->Children().size(), 1u);  // its background
    EXPECT_FALSE(Screen->Shows("┌──"));
}

TEST_F(ConverterAppTest, MenuBarTitlesWithRedHotLetters) {
    Start();
    EXPECT_FALSE(Run());
    EXPECT_EQ(Screen->Row(0), "  File  Decode  Window  Help" + std::string(52, ' '));
    for (int x = 0; x < 80; ++x) {
        bool hot = x == 2 || x == 8 || x == 16 || x == 24;  // F, D, W, H
        EXPECT_EQ(Screen->Attr(x, 0), hot ? colors::kMenuHot : colors::kMenuNormal)
            << "column " << x;
    }
}

// Each menu as drawn when opened by its Alt+letter, in the start state and once a
// recording is open: only the Decode items change.
TEST_F(ConverterAppTest, MenusShowTheirItemsWithKeyLabelsAndDisabledOnesDim) {
    struct Menu {
        TKeyCode Key;
        std::vector<TShownItem> (*Items)(bool decodeEnabled);
    };
    const Menu menus[] = {{kbAlt('F'), FileItems},
                          {kbAlt('D'), DecodeItems},
                          {kbAlt('W'), WindowItems},
                          {kbAlt('H'), HelpItems}};
    Start();
    for (bool opened : {false, true}) {
        if (opened) OpenFile(Path("GAME.RAW"));
        for (const Menu& menu : menus) {
            Keys({menu.Key});
            Then([&, opened] {
                std::vector<TShownItem> shown = MenuBoxItems();
                // The first item is highlighted when the box opens; its hot letter is
                // then drawn in the highlighted colours.
                std::vector<TShownItem> expected = menu.Items(opened);
                EXPECT_EQ(shown, expected)
                    << "recording open: " << opened << "\n" << Snap(*Screen).Text;
                Keys({kbEsc, kbEsc});
            });
            EXPECT_FALSE(Run());
        }
    }
}

TEST_F(ConverterAppTest, StatusLineShowsExitAndOpenAndTheirClicksWork) {
    Start();
    EXPECT_FALSE(Run());
    EXPECT_EQ(Screen->Row(24), " Alt-X Exit  F3 Open" + std::string(60, ' '));
    const std::string attrs = "0HHHHH0000000HH00000";  // H: hot, 0: normal
    for (int x = 0; x < int(attrs.size()); ++x) {
        const uint8_t expected = attrs[size_t(x)] == 'H' ? colors::kMenuHot : colors::kMenuNormal;
        EXPECT_EQ(Screen->Attr(x, 24), expected) << "column " << x;
    }

    Click("F3 Open");
    Then([&] {
        EXPECT_TRUE(Screen->Shows("Open file"));
        EXPECT_TRUE(Screen->Shows(std::string(" ") + RecordingWildcard() + " "));
        Keys({kbEsc});
        Then([&] { Click("Alt-X Exit"); });
    });
    EXPECT_TRUE(Run());
}

TEST_F(ConverterAppTest, AltXAndFileExitEndTheProgram) {
    for (bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "File > Exit" : "Alt+X");
        Start();
        OpenFile(Path("GAME.RAW"));
        if (byMenu) {
            Keys({kbAlt('F'), 'x'});
        } else {
            Keys({kbAlt('X')});
        }
        EXPECT_TRUE(Run());
        App.reset();
    }
}

// ---- File > Open ----

TEST_F(ConverterAppTest, OpenShowsTheNameInTheTitleAndAsFirstLineAndEnablesDecode) {
    const std::string name = Path("GAME.RAW");
    Start();
    OpenFile(name);
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->Names.FileName, name);
    ASSERT_NE(App->LogWindow, nullptr);
    EXPECT_EQ(App->LogWindow->Title, "Reading file " + name);
    EXPECT_EQ(LogLines(), std::vector<std::string>{"■ Reading file " + name});
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
    EXPECT_TRUE(NoneEnabled({cmSave, cmSaveAs, cmSaveAll}));

    EXPECT_TRUE(Screen->Shows(" Reading file " + name + " "));
    std::optional<TPoint> title = Find(" Reading file " + name + " ═");
    ASSERT_TRUE(title) << Snap(*Screen).Text;
    EXPECT_EQ(title->Y, 1);
    // The view starts at column 2: the square, a blank and the text, all bright white.
    const std::string line = "■ Reading file " + name;
    const int length = Columns(line);
    EXPECT_EQ(Screen->Text(2, 2, 77), line + std::string(size_t(77 - length), ' '));
    EXPECT_EQ(Screen->Attr(1, 2), 0x17);
    for (int x = 2; x < 2 + length; ++x) EXPECT_EQ(Screen->Attr(x, 2), 0x1F) << "column " << x;
    for (int x = 2 + length; x < 79; ++x) EXPECT_EQ(Screen->Attr(x, 2), 0x17) << "column " << x;
}

// A file name is shown as it is: its bars are neither colour markers nor escapes, in the
// title, in the log's lines as drawn, and in a failure line.
TEST_F(ConverterAppTest, BarsInAFileNameShowAsBars) {
    for (const char* file : {"pipe|28|x.RAW", "a||b.RAW", "end|"}) {
        SCOPED_TRACE(file);
        const std::string name = Path(file);
        Start();
        OpenFile(name);
        Keys({kbAlt('D'), 'r'});
        EXPECT_FALSE(Run());
        ASSERT_NE(App->LogWindow, nullptr);
        EXPECT_EQ(App->LogWindow->Title, "Reading file " + name);
        std::vector<std::string> lines = LogLines();
        ASSERT_EQ(lines.size(), 2u);  // no line of the step before its failure
        EXPECT_EQ(lines[0], "■ Reading file " + name);
        EXPECT_EQ(lines[1], "■ Cannot open " + name + ": No such file or directory");
        const std::string shown = "■ Reading file " + name;
        const int length = Columns(shown);
        EXPECT_EQ(Screen->Text(2, 2, length), shown);
        for (int x = 2; x < 2 + length; ++x) EXPECT_EQ(Screen->Attr(x, 2), 0x1F) << "column " << x;
        EXPECT_EQ(Screen->Attr(2, 3), 0x1C);
        App.reset();
    }
}

TEST_F(ConverterAppTest, OpenAgainReplacesTheLogWindow) {
    Start();
    OpenFile(Path("ONE.RAW"));
    OpenFile(Path("TWO.RAW"));
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->Names.FileName, Path("TWO.RAW"));
    EXPECT_EQ(LogWindowsOnDesktop(), 1);
    ASSERT_NE(App->LogWindow, nullptr);
    EXPECT_EQ(App->LogWindow->Title, "Reading file " + Path("TWO.RAW"));
    EXPECT_EQ(LogLines(), std::vector<std::string>{"■ Reading file " + Path("TWO.RAW")});
    EXPECT_FALSE(Screen->Shows("ONE.RAW"));
}

// Both dialogs start with their wildcard in the input line, selected, so that a typed
// name replaces it; accepted names go to the one history list they share.
TEST_F(ConverterAppTest, FileDialogsStartWithTheirWildcardAndShareOneHistory) {
    WriteText("NOTE.TXT", "HELLO\r\n");
    struct Dialog {
        std::vector<TKeyCode> Keys;
        std::string Wildcard;
        std::string Name;
    };
    const Dialog dialogs[] = {{{kbF(3)}, RecordingWildcard(), Path("GAME.RAW")},
                              {{kbAlt('F'), 'n'}, "*.*", Path("NOTE.TXT")}};
    Start();
    for (const Dialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.Wildcard);
        for (TKeyCode key : dialog.Keys) Keys({key});
        Then([&] {
            ASSERT_TRUE(Screen->Shows(" Open file "));
            ASSERT_TRUE(Screen->Shows("File name"));
            std::optional<TPoint> line = Find(std::string(" ") + dialog.Wildcard + " ");
            ASSERT_TRUE(line) << Snap(*Screen).Text;
            const int x = line->X + 1;
            EXPECT_EQ(Screen->Attr(x, line->Y), colors::kInputSelected);
            Screen->PushText("Q");
            Then([&, x, line] {
                EXPECT_EQ(Trim(Screen->Text(x, line->Y, 10)), "Q");
                Keys({kbBack});
                TypeName(dialog.Name);
            });
        });
        EXPECT_FALSE(Run());
        EXPECT_EQ(App->Names.FileName, dialog.Name);
    }
    ASSERT_EQ(HistoryCount(1), 2);
    EXPECT_EQ(HistoryStr(1, 0), Path("NOTE.TXT"));
    EXPECT_EQ(HistoryStr(1, 1), Path("GAME.RAW"));
}

// Cancelled by Esc or by the Cancel button, with and without a recording open.
TEST_F(ConverterAppTest, OpenCancelledChangesNothing) {
    for (bool opened : {false, true}) {
        for (bool byButton : {false, true}) {
            SCOPED_TRACE(std::string(opened ? "recording open, " : "no file, ") +
                         (byButton ? "Cancel button" : "Esc"));
            Start();
            if (opened) OpenFile(Path("GAME.RAW"));
            EXPECT_FALSE(Run());
            const std::string fileName = App->Names.FileName;
            TLogWindow* logWindow = App->LogWindow;
            const std::vector<std::string> lines = LogLines();
            const bool decodeEnabled = TView::CommandEnabled(cmRawRecode);
            const TSnapshot before = Snap(*Screen);

            Keys({kbF(3)});
            Then([&] {
                ASSERT_TRUE(Screen->Shows("Open file"));
                Screen->PushText("OTHER.RAW");
                if (byButton) {
                    Click("Cancel");
                } else {
                    Keys({kbEsc});
                }
            });
            EXPECT_FALSE(Run());
            EXPECT_EQ(App->Names.FileName, fileName);
            EXPECT_EQ(App->LogWindow, logWindow);
            EXPECT_EQ(LogLines(), lines);
            EXPECT_EQ(LogWindowsOnDesktop(), opened ? 1 : 0);
            EXPECT_EQ(TView::CommandEnabled(cmRawRecode), decodeEnabled);
            EXPECT_EQ(AllEnabled(kDecodeCommands), decodeEnabled);
            ExpectSameScreen(Snap(*Screen), before);
            App.reset();
        }
    }
}

// ---- Closing the log window ----

class CloseLogWindowTest : public ConverterAppTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void Close() {
        std::string way = GetParam();
        if (way == "Alt+F3") {
            Keys({kbAltF(3)});
        } else if (way == "close icon") {
            Screen->PushClick({3, 1});
        } else {
            Keys({kbAlt('W'), 'c'});
        }
    }
};

TEST_P(CloseLogWindowTest, DisablesDecodeUntilTheNextFileOpen) {
    Start();
    OpenFile(Path("GAME.RAW"));
    EXPECT_FALSE(Run());
    ASSERT_EQ(Screen->Text(0, 1, 5), "╔═[■]");
    Close();
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->LogWindow, nullptr);
    EXPECT_EQ(LogWindowsOnDesktop(), 0);
    EXPECT_TRUE(NoneEnabled(kDecodeCommands));
    EXPECT_EQ(Screen->Text(0, 1, 3), "░░░");
    EXPECT_FALSE(Screen->Shows("Reading file"));

    // A converted source does not bring the decode steps back.
    WriteText("GAME.TXT", "HELLO\r\n");
    NewFile(Path("GAME.TXT"));
    Keys({kbAlt('D')});
    Then([&] {
        EXPECT_EQ(MenuBoxItems(), DecodeItems(false));
        Keys({kbEsc, kbEsc});
    });
    EXPECT_FALSE(Run());
    ASSERT_NE(App->LogWindow, nullptr);
    EXPECT_EQ(App->Names.FileName, Path("GAME.TXT"));
    EXPECT_GT(App->LogWindow->LogView->Count, 1);
    EXPECT_TRUE(NoneEnabled(kDecodeCommands));

    // File > Open brings them back.
    OpenFile(Path("GAME.RAW"));
    EXPECT_FALSE(Run());
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
    EXPECT_EQ(LogWindowsOnDesktop(), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseLogWindowTest,
                         ::testing::Values("Alt+F3", "close icon", "Window > Close"),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

TEST_F(ConverterAppTest, FileNewAfterOpenKeepsDecodeEnabled) {
    WriteText("NOTE.TXT", "HELLO\r\n");
    Start();
    OpenFile(Path("GAME.RAW"));
    NewFile(Path("NOTE.TXT"));
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->Names.FileName, Path("NOTE.TXT"));
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
    EXPECT_EQ(LogWindowsOnDesktop(), 1);
    EXPECT_EQ(App->LogWindow->Title, "Reading file " + Path("NOTE.TXT"));
}

// ---- File > New: the encoder by the extension ----

TEST_F(ConverterAppTest, FileNewChoosesTheEncoderByAPieceOfItsExtensionLists) {
    struct Case {
        const char* Name;
        const char* Kind;  // as the second log line names it; nullptr: nothing converted
    };
    const Case cases[] = {
        {"X.TXT", "textfile"},   {"X.BAS", "textfile"},   {"X.PAS", "textfile"},
        {"X.DOC", "textfile"},   {"X.B", "textfile"},     {"X.BA", "textfile"},
        {"X.T", "textfile"},     {"X.", "textfile"},      {"X.CAS", "BASIC file"},
        {"X.C", "BASIC file"},   {"X.CA", "BASIC file"},  {"X.COM", "binary file"},
        {"X.BIN", "binary file"}, {"X.CO", "binary file"}, {"X", nullptr},
        {"X.EXE", nullptr},
        // Any letter case.
        {"X.txt", "textfile"},   {"X.Pas", "textfile"},   {"X.cas", "BASIC file"},
        {"X.com", "binary file"}, {"X.exe", nullptr},     {"X.xyz", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(c.Name, "10 PRINT\r\n");
        Start();
        NewFile(Path(c.Name));
        EXPECT_FALSE(Run());
        EXPECT_EQ(App->Names.FileName, Path(c.Name));
        ASSERT_NE(App->LogWindow, nullptr);
        EXPECT_EQ(App->LogWindow->Title, "Reading file " + Path(c.Name));
        std::vector<std::string> lines = LogLines();
        if (!c.Kind) {
            // One light red line names the extensions that are taken.
            const std::string extension = ExtOf(c.Name);
            const std::string reason = extension.empty()
                                           ? std::string("it has no extension")
                                           : "no encoder takes the extension " + extension;
            EXPECT_EQ(lines, std::vector<std::string>{"■ Cannot convert " + Path(c.Name) + ": " +
                                                      reason +
                                                      "; use .TXT, .BAS, .PAS, .DOC, .CAS, "
                                                      ".COM or .BIN"});
            EXPECT_TRUE(IsFailureLine(App->LogWindow->LogView->Lines[0]));
            EXPECT_EQ(Screen->Attr(2, 2), 0x1C);
            EXPECT_FALSE(fs::exists(Path("X.RAW")));
        } else {
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], "■ Reading file " + Path(c.Name));
            const std::string kind = c.Kind;
            EXPECT_EQ(lines[1], "■ Convert source to MSX tape " + kind + " " + Path("X.RAW"));
            EXPECT_EQ(App->Names.MsrName, Path("X.RAW"));
            EXPECT_TRUE(fs::exists(Path("X.RAW")));
        }
        App.reset();
        fs::remove(Path(c.Name));
        fs::remove(Path("X.RAW"));
    }
}

// The tape name is what the machine will show: the name's characters in code page 866,
// in the filename line and the LOAD hint; one that the code page lacks is '?', and a
// yellow line says so.
TEST_F(ConverterAppTest, FileNewShowsTheTapeNameAsTheMachineWill) {
    struct Case { const char* Source; const char* Shown; bool Warned; };
    const Case cases[] = {
        {"Программа.CAS", "Програ", false},
        {"😀ИГРА.CAS", "?ИГРА ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        WriteFileBytes(Path(c.Source), {0x00, 0x00});
        Start();
        NewFile(Path(c.Source));
        EXPECT_FALSE(Run());
        std::vector<std::string> lines = LogLines();
        ASSERT_GE(lines.size(), 12u);
        const std::string shown = c.Shown;
        EXPECT_EQ(lines[8], "■ Set MSX filename to [" + shown + "]");
        const std::string warning =
            "■ The tape name of " + Path(c.Source) + " has ? for characters that code page 866 lacks";
        EXPECT_EQ(lines[9] == warning, c.Warned) << lines[9];
        EXPECT_EQ(lines[c.Warned ? 11 : 10], "■ LOAD \"CAS:" + shown + "\"");
        if (c.Warned) {
            EXPECT_TRUE(IsWarningLine(App->LogWindow->LogView->Lines[9]));
            EXPECT_EQ(Screen->Attr(2, 2 + 9), 0x1E);
        }
        App.reset();
    }
}

// A .cas container is told by its content, here under a BASIC image's extension: all its
// files go to one recording, and the log names each.
TEST_F(ConverterAppTest, FileNewWritesAllFilesOfAContainerToOneRecording) {
    TapeContents tape;
    TapeFile text;
    text.Kind = TapeFileKind::Text;
    text.Name = "README";
    text.Data.assign(10, 'r');
    TapeFile code = text;
    code.Kind = TapeFileKind::Binary;
    code.Name = "CODE  ";
    code.Data = {0xC9};
    code.Start = code.End = code.Exec = 0x9000;
    tape.Files = {text, code};
    WriteFileBytes(Path("GAMES.CAS"), WriteCas(tape));
    Start();
    NewFile(Path("GAMES.CAS"));
    EXPECT_FALSE(Run());
    ASSERT_NE(App->LogWindow, nullptr);
    EXPECT_EQ(App->LogWindow->Title, "Reading file " + Path("GAMES.CAS"));
    const std::vector<std::string> expected = {
        "■ Reading file " + Path("GAMES.CAS"),
        "■ Convert .cas container of 2 files to MSX tape recording " + Path("GAMES.RAW"),
        "■ Open this file in your Wave Editor or Player with following params:",
        "■ Sample rate: 44100 Hz",
        "■ Sample type: 16 Bit PCM",
        "■ Signed",
        "■ Byte order: Little-endian",
        "■ Chanels: Mono",
        "■ In PK8020/PK8010 KORVET you can read its files in this order:",
        "■ File 1 of 2: MSX tape textfile [README]",
        "■ LOAD \"CAS:README\",A",
        "■ File 2 of 2: MSX tape binary file [CODE  ]",
        "■ LOAD \"CAS:CODE  \",B[,R]",
        "■ Set load&run addres to 9000h",
        "■ Sucessfully!!!",
    };
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(App->Names.MsrName, Path("GAMES.RAW"));
    // The text of one block and its extra end mark, a gap, the machine code behind its
    // addresses.
    EXPECT_EQ(std::filesystem::file_size(Path("GAMES.RAW")),
              1038486u + 65535 * 2 + 565632 + 269310 + 792 * 7);
}

// A failure too long for the log's width goes on in the rows below it, so that its
// reason is on the screen, in light red like its first row.
TEST_F(ConverterAppTest, ALongFailureLineShowsItsReason) {
    const std::string dir = Path(std::string(60, 'd'));
    fs::create_directory(dir);
    const std::string source = InDirectory(dir, "GAME.COM");
    WriteFileBytes(source, std::vector<uint8_t>(28673, 0xC9));
    Start();
    NewFile(source);
    EXPECT_FALSE(Run());
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);  // the refusal alone
    const std::string failure = "■ Cannot convert " + source +
                                ": it has 28673 bytes, a machine-code file loaded at 9000h holds "
                                "at most 28672";
    EXPECT_EQ(lines.back(), failure);
    // The steps' lines, the long names among them on two rows, then the failure.
    int first = 0;
    while (first < 21 && !Screen->Text(2, 2 + first, 77).starts_with("■ Cannot convert")) ++first;
    ASSERT_LT(first, 21) << "no failure on the screen";
    std::string shown;
    int row = first;
    for (; row < 21 && !Trim(Screen->Text(2, 2 + row, 77)).empty(); ++row) {
        std::string text = Trim(Screen->Text(2, 2 + row, 77));
        shown += shown.empty() ? text : " " + text;
        EXPECT_EQ(Screen->Attr(row == first ? 2 : 4, 2 + row), 0x1C) << "row " << row;
    }
    EXPECT_GT(row, first + 1) << "on more than one row";
    EXPECT_TRUE(shown.ends_with("holds at most 28672")) << shown;
    EXPECT_FALSE(fs::exists(dir + "/GAME.RAW"));
}

// ---- Help > About ----

// The box stands centred on the desktop with its text centred between its side frames.
void ExpectAboutBox(const TMemoryScreen& screen) {
    int textRow = -1;
    for (int y = 0; y < screen.Size().Y; ++y) {
        if (screen.Row(y).find("Tapirex v2.0") != std::string::npos) textRow = y;
    }
    ASSERT_GE(textRow, 0) << "no About box\n" << Snap(screen).Text;
    const std::string row = screen.Row(textRow);
    int left = -1, right = -1, text = -1;
    for (int x = 0; x < 80; ++x) {
        if (screen.At(x, textRow).Char == U'║') (left < 0 ? left : right) = x;
        if (screen.Text(x, textRow, 12) == "Tapirex v2.0") text = x;
    }
    ASSERT_GE(right, 0);
    EXPECT_EQ(left + right, 79) << "the box is centred";
    EXPECT_EQ(text - left - 1, right - (text + 12)) << row;
    EXPECT_TRUE(screen.Shows(" Information "));
    EXPECT_TRUE(screen.Shows("OK"));
    EXPECT_FALSE(screen.Shows("Cancel"));
}

TEST_F(ConverterAppTest, F1ShowsTheAboutBoxFromAnywhereOutsideADialog) {
    struct Place {
        const char* Name;
        bool Opened;                          // a recording is open
        std::vector<TKeyCode> Before;         // what is open when F1 comes
        TKeyCode Close;
    };
    const Place places[] = {
        {"the empty desktop", false, {}, kbEnter},
        {"the log window", true, {}, kbEsc},
        {"an open menu box", true, {kbAlt('D')}, kbEnter},
        {"the menu bar's first box", false, {kbF(10)}, kbEsc},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.Name);
        Start();
        if (place.Opened) OpenFile(Path("GAME.RAW"));
        EXPECT_FALSE(Run());
        const TSnapshot before = Snap(*Screen);
        for (TKeyCode key : place.Before) Keys({key});
        Keys({kbF(1)});
        Then([&] {
            ExpectAboutBox(*Screen);
            Keys({place.Close});
        });
        EXPECT_FALSE(Run());
        EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));
        EXPECT_FALSE(Screen->Shows("┌──")) << "the menu closed";
        ExpectSameScreen(Snap(*Screen), before);
        App.reset();
    }
}

TEST_F(ConverterAppTest, HelpAboutShowsTheSameBox) {
    Start();
    Keys({kbAlt('H'), kbEnter});
    Then([&] {
        ExpectAboutBox(*Screen);
        Keys({kbEsc});
    });
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));
}

// Inside a modal dialog F1 does nothing: neither now nor after the dialog has closed.
TEST_F(ConverterAppTest, F1InsideADialogDoesNotOpenTheAboutBox) {
    Start();
    Keys({kbF(3), kbF(1)});
    Then([&] {
        EXPECT_TRUE(Screen->Shows("Open file"));
        EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));
        Keys({kbEsc});
    });
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Screen->Shows("Open file"));
    EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));

    // In the About box itself: still one box, and one Esc closes it.
    Keys({kbF(1), kbF(1), kbEsc});
    EXPECT_FALSE(Run());
    EXPECT_FALSE(Screen->Shows("Tapirex v2.0"));
    EXPECT_EQ(App->DeskTop->Children().size(), 1u);
}

// ---- The decode steps ----

// A BASIC program to tape with File > New, then File > Open of the recording and the
// five Decode items in turn: every step writes its file, stores its names and logs.
TEST_F(ConverterAppTest, DecodeItemsRunTheirStepsOnTheOpenRecording) {
    // 10 PRINT A / 20 END, the line links as a running machine would have them.
    const std::vector<uint8_t> image = {0x0A, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x41, 0x00,
                                        0x10, 0x80, 0x14, 0x00, 0x81, 0x00, 0x00, 0x00};
    WriteFileBytes(Path("PROG.CAS"), image);
    const std::string base = Path("PROG");
    Start();
    NewFile(base + ".CAS");
    EXPECT_FALSE(Run());
    ASSERT_TRUE(fs::exists(base + ".RAW"));
    fs::remove(base + ".CAS");

    OpenFile(base + ".RAW");
    EXPECT_FALSE(Run());
    struct Item {
        TKeyCode Letter;
        std::string Output;
        std::string FirstLine;
        std::string StepNames::*Field;
    };
    const Item items[] = {
        {'r', base + ".MSR", "Open file " + base + ".RAW for recode", &StepNames::MsrName},
        {'1', base + ".TX1", "Process phase 1 file " + base + ".MSR decode", &StepNames::Tx1Name},
        {'2', base + ".TX2", "Process phase 2 file " + base + ".TX1", &StepNames::Tx2Name},
        {'c', base + ".CAS", "Open file " + base + ".TX2 for reading", &StepNames::CasName},
        {'b', base + ".BAS", "Open file " + base + ".CAS for reading", &StepNames::BasName},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.Output);
        const size_t before = LogLines().size();
        Keys({kbAlt('D'), item.Letter});
        EXPECT_FALSE(Run());
        EXPECT_TRUE(fs::exists(item.Output));
        EXPECT_EQ(App->Names.*item.Field, item.Output);
        std::vector<std::string> lines = LogLines();
        ASSERT_GT(lines.size(), before + 1);
        EXPECT_EQ(lines[before], "■ " + item.FirstLine);
        for (size_t i = before; i < lines.size(); ++i) {
            EXPECT_FALSE(IsFailureLine(App->LogWindow->LogView->Lines[i])) << lines[i];
        }
        // Only the log window is left on the desktop: the progress dialog went.
        EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
        EXPECT_FALSE(Screen->Shows("Current operation progress"));
        // The newest line stands in the view's last row.
        const int lastRow = std::min<int>(static_cast<int>(lines.size()), 21) + 1;
        EXPECT_EQ(Trim(Screen->Text(2, lastRow, 77)), lines.back());
    }
    EXPECT_EQ(App->Names.FileName, base + ".RAW");
    EXPECT_EQ(LogLines().back(), "■ BAS file " + base + ".BAS create succesfully!!!");
    std::vector<uint8_t> extracted = image;
    extracted.insert(extracted.end(), 3, 0x00);
    EXPECT_EQ(ReadFileBytes(base + ".CAS"), extracted);
    const std::vector<uint8_t> listing = ReadFileBytes(base + ".BAS");
    EXPECT_EQ(std::string(listing.begin(), listing.end()), "10 PRINT A\r\n20 END\r\n");
}

// Decode > BASIC listing lists the current file's CAS image in the dialect found, into its
// BAS file, and the log names the dialect and why, the whole reason on the screen; BAS
// decode beside it stays the Korvet's.
TEST_F(ConverterAppTest, BasicListingListsInTheDialectFound) {
    const std::vector<msx::Line> lines = {{10, "SCREEN 2:A=1.5"}, {20, "GOTO 10"}};
    const msx::Bytes image = msx::Image(lines, false);
    WriteFileBytes(Path("GAME.CAS"), image);
    const std::string base = Path("GAME");
    Start();
    OpenFile(base + ".RAW");
    Keys({kbAlt('D'), 'l'});
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->Names.CasName, base + ".CAS");
    EXPECT_EQ(App->Names.BasName, base + ".BAS");
    EXPECT_EQ(ReadFileText(base + ".BAS"), "10 SCREEN 2:A=1.5\r\n20 GOTO 10\r\n\x1A");

    std::vector<std::string> expected = {
        "■ Reading file " + base + ".RAW",
        "■ Open file " + base + ".CAS for reading",
        "■ Write the BASIC listing to " + base + ".BAS",
    };
    const std::string reason = "MSX BASIC: its lines are linked from &H8001, its numbers are BCD "
                               "and every token is defined";
    for (const std::string& line : BulletLines("Read " + base + ".CAS as " + reason)) {
        expected.push_back(StripMarkup(line));
    }
    expected.push_back("■ BASIC listing " + base + ".BAS written");
    EXPECT_EQ(LogLines(), expected);
    EXPECT_GT(expected.size(), 5u);  // the reason took more than one line
    EXPECT_TRUE(Screen->Shows("and every token is defined")) << Snap(*Screen).Text;
    for (size_t i = 0; i < expected.size(); ++i) {  // each in a row of its own, from row 2
        const std::string row = Screen->Text(2, int(i) + 2, 77);
        EXPECT_TRUE(row.starts_with(expected[i]) && Trim(row.substr(expected[i].size())).empty())
            << row;
    }
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);

    Keys({kbAlt('D'), 'b'});
    EXPECT_FALSE(Run());
    EXPECT_EQ(LogLines().back(), "■ BAS file " + base + ".BAS create succesfully!!!");
    EXPECT_FALSE(ReadFileText(base + ".BAS").ends_with("\x1A"));
}

// A missing recording: the step says so in a light red line and the program goes on.
TEST_F(ConverterAppTest, AFailedStepShowsALightRedLineAndTheProgramGoesOn) {
    const std::string name = Path("NOPE.RAW");
    Start();
    OpenFile(name);
    Keys({kbAlt('D'), 'r'});
    EXPECT_FALSE(Run());
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);  // no line of the step before its failure
    EXPECT_NE(lines[1].find(name), std::string::npos) << lines[1];
    EXPECT_FALSE(fs::exists(Path("NOPE.MSR")));
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);

    // Row 2 bright white, the failure in row 3 light red, both on the log's blue.
    const int failureLength = Columns(lines[1]);
    for (int x = 2; x < 2 + failureLength; ++x) {
        EXPECT_EQ(Screen->Attr(x, 3), 0x1C) << "column " << x;
    }
    EXPECT_EQ(Screen->Attr(2 + failureLength, 3), 0x17);
    EXPECT_EQ(Screen->Attr(2, 2), 0x1F);
    EXPECT_EQ(Trim(Screen->Text(2, 3, 77)), lines[1]);

    // The program goes on: the menus, the About box, and the way out.
    Keys({kbF(1)});
    Then([&] {
        ExpectAboutBox(*Screen);
        Keys({kbEnter, kbAlt('X')});
    });
    EXPECT_TRUE(Run());
}

// ---- The rescue and the text viewer ----

// Decode > Rescue tape runs the rescue on the open recording, in the progress dialog, into
// the log window.
TEST_F(ConverterAppTest, RescueTapeRunsOnTheOpenRecording) {
    const std::string name = Path("TAPE.RAW");
    WriteFileBytes(name, std::vector<uint8_t>(44100 * 2, 0));
    Start();
    OpenFile(name);
    Keys({kbAlt('D'), 't'});
    EXPECT_FALSE(Run());
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "■ Rescue tape " + name);
    EXPECT_EQ(lines[2], "■ Reading " + name + ": RAW, 44100 Hz, 16 bit, 1 channel");
    EXPECT_EQ(lines.back(), "■ No file was found on the tape in " + name);
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    EXPECT_FALSE(Screen->Shows("Current operation progress"));
    EXPECT_FALSE(fs::exists(name + ".files"));
}

// A folder of an earlier rescue is replaced only when the user says so.
TEST_F(ConverterAppTest, RescueTapeAsksBeforeReplacingAnEarlierOne) {
    const std::string name = Path("TAPE.RAW");
    WriteFileBytes(name, std::vector<uint8_t>(4410 * 2, 0));
    fs::create_directory(name + ".files");
    WriteText("TAPE.RAW.files/tape.cas", "earlier");
    Start();
    OpenFile(name);
    EXPECT_FALSE(Run());
    for (TKeyCode answer : {TKeyCode('n'), kbEsc, TKeyCode('y')}) {
        const size_t before = LogLines().size();
        Keys({kbAlt('D'), 't'});
        Then([&, answer] {
            EXPECT_TRUE(Screen->Shows("The folder TAPE.RAW.files holds")) << Snap(*Screen).Text;
            EXPECT_TRUE(Screen->Shows(" Confirm "));
            Keys({answer});
        });
        EXPECT_FALSE(Run());
        EXPECT_EQ(LogLines().size() > before, answer == 'y') << answer;
    }
}

// Window > View file: the file dialog, then the file in a viewer window over the desktop.
TEST_F(ConverterAppTest, ViewFileShowsAFileInTheViewer) {
    WriteText("NOTES.TXT", "\x8F\xE0\xA8\xA2\xA5\xE2\r\nline 2\r\n");
    Start();
    Keys({kbAlt('W'), 'v'});
    Then([&] {
        EXPECT_TRUE(Screen->Shows(" View file ")) << Snap(*Screen).Text;
        TypeName(Path("NOTES.TXT"));
    });
    EXPECT_FALSE(Run());
    auto* viewer = dynamic_cast<TTextViewer*>(App->DeskTop->Children().back());
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->FileName, Path("NOTES.TXT"));
    EXPECT_TRUE(Screen->Shows("Привет")) << Snap(*Screen).Text;
    EXPECT_TRUE(Screen->Shows("line 2"));
    // Closed as any window is.
    Keys({kbAltF(3)});
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().size(), 1u);

    // A file that cannot be read is said so in a box.
    Keys({kbAlt('W'), 'v'});
    Then([&] { TypeName(Path("NONE.TXT")); });
    Then([&] {
        EXPECT_TRUE(Screen->Shows("Cannot open")) << Snap(*Screen).Text;
        Keys({kbEnter});
    });
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().size(), 1u);
}

// A double click on a log line that names a rescued file shows that file; on any other line
// it does nothing.
TEST_F(ConverterAppTest, ChoosingARescuedFileInTheLogShowsIt) {
    WriteText("01-GAME.BAS", "10 PRINT \"HI\"\r\n");
    Start();
    OpenFile(Path("GAME.RAW"));
    EXPECT_FALSE(Run());
    const std::string line = BulletLine("Wrote 01-GAME.CAS and 01-GAME.BAS");
    App->RescuedLines[line] = Path("01-GAME.BAS");
    App->LogWindow->AddLine(BulletLine("Writing the files into " + Dir));
    App->LogWindow->AddLine(line);
    EXPECT_FALSE(Run());
    Click("Writing the files");
    Screen->PushClick(*Find("Writing the files"), true);
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    Click("Wrote 01-GAME");
    Screen->PushClick(*Find("Wrote 01-GAME"), true);
    EXPECT_FALSE(Run());
    auto* viewer = dynamic_cast<TTextViewer*>(App->DeskTop->Children().back());
    ASSERT_NE(viewer, nullptr) << Snap(*Screen).Text;
    EXPECT_EQ(viewer->FileName, Path("01-GAME.BAS"));
    EXPECT_TRUE(Screen->Shows("10 PRINT \"HI\""));

    // A line longer than the log keeps is found by what it keeps.
    WriteText("02-NOTES.TXT", "the notes");
    const std::string longLine = BulletLine("text file 2 \"NOTES \": no damage; " +
                                            std::string(120, '.'));
    App->RescuedLines[longLine] = Path("02-NOTES.TXT");
    // Closing the viewer leaves the log window as it was.
    Keys({kbAltF(3)});
    EXPECT_FALSE(Run());
    ASSERT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
    App->LogWindow->AddLine(longLine);
    EXPECT_FALSE(Run());
    Screen->PushClick(*Find("text file 2"), true);
    EXPECT_FALSE(Run());
    viewer = dynamic_cast<TTextViewer*>(App->DeskTop->Children().back());
    ASSERT_NE(viewer, nullptr) << Snap(*Screen).Text;
    EXPECT_EQ(viewer->FileName, Path("02-NOTES.TXT"));
    Screen->PushClick({3, 1});  // its close icon
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
}

// A recording of a BASIC program rescued: its line in the log, its files in the folder, and a
// double click on the line that names them shows the listing; View file then starts there.
TEST_F(ConverterAppTest, RescueTapeWritesTheFilesAndTheLogShowsThem) {
    Start();
    const std::string base = RecordProgram();
    OpenFile(base + ".RAW");
    Keys({kbAlt('D'), 't'});
    EXPECT_FALSE(Run());
    std::vector<std::string> lines = LogLines();
    auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("■ Wrote 01-PROG.CAS (16 bytes) and 01-PROG.BAS (20 bytes)"))
        << testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), "■ Rescued 1 file from " + base + ".RAW, none damaged");
    EXPECT_EQ(ReadFileText(base + ".RAW.files/01-PROG.BAS"), "10 PRINT A\r\n20 END\r\n");
    Screen->PushClick(*Find("Wrote 01-PROG"), true);
    EXPECT_FALSE(Run());
    auto* viewer = dynamic_cast<TTextViewer*>(App->DeskTop->Children().back());
    ASSERT_NE(viewer, nullptr) << Snap(*Screen).Text;
    EXPECT_EQ(viewer->FileName, InDirectory(base + ".RAW.files", "01-PROG.BAS"));
    EXPECT_TRUE(Screen->Shows("10 PRINT A"));
    Keys({kbAltF(3), kbAlt('W'), 'v'});
    Then([&] {
        EXPECT_TRUE(Screen->Shows("01-PROG.BAS")) << Snap(*Screen).Text;
        Keys({kbEsc});
    });
    EXPECT_FALSE(Run());
}

// ---- The tape view ----

constexpr TKeyCode kbCtrlT = kbCtrlA + ('T' - 'A');

// After a rescue, Tape view shows what the rescue read, without reading it again; the log's
// status line offers it as Ctrl+T.
TEST_F(ConverterAppTest, TapeViewAfterARescueShowsWhatItRead) {
    Start();
    const std::string base = RecordProgram();
    OpenFile(base + ".RAW");
    EXPECT_FALSE(Run());
    EXPECT_EQ(Trim(Screen->Row(24)), "Alt-X Exit  F3 Open  Ctrl-T Tape view");
    Keys({kbAlt('D'), 't'});
    EXPECT_FALSE(Run());
    const size_t lines = LogLines().size();
    Keys({kbCtrlT});
    EXPECT_FALSE(Run());
    auto* window = dynamic_cast<TTapeWindow*>(App->DeskTop->Children().back());
    ASSERT_NE(window, nullptr) << Snap(*Screen).Text;
    EXPECT_EQ(window->Title, "Tape view: " + base + ".RAW");
    EXPECT_EQ(window->View->Tape, App->LastTape);
    EXPECT_EQ(LogLines().size(), lines);
    EXPECT_TRUE(Screen->Shows("1 PROG")) << Snap(*Screen).Text;
    EXPECT_EQ(Trim(Screen->Row(24)), "Alt-X Exit  F3 Open");  // the log's keys are the log's
    // Closed as any window is, back to the log.
    Keys({kbAltF(3)});
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    EXPECT_TRUE(AllEnabled(kDecodeCommands));
}

// Without a rescue of the current recording, Tape view reads it and writes nothing, and keeps
// what it read for the next time; a file that is no recording gives the step's failure line.
TEST_F(ConverterAppTest, TapeViewReadsTheRecordingItself) {
    const std::string name = Path("TAPE.RAW");
    WriteFileBytes(name, std::vector<uint8_t>(44100 * 2, 0));
    Start();
    OpenFile(name);
    Keys({kbAlt('W'), 'e'});
    EXPECT_FALSE(Run());
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[1], "■ Tape view " + name);
    EXPECT_EQ(lines[2], "■ Reading " + name + ": RAW, 44100 Hz, 16 bit, 1 channel");
    EXPECT_EQ(lines[3], "■ No file was found on the tape in " + name);
    ASSERT_NE(dynamic_cast<TTapeWindow*>(App->DeskTop->Children().back()), nullptr);
    EXPECT_TRUE(Screen->Shows("No file was found on this take")) << Snap(*Screen).Text;
    EXPECT_FALSE(Screen->Shows("Current operation progress"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"TAPE.RAW"});
    Keys({kbAltF(3), kbCtrlT});
    EXPECT_FALSE(Run());
    EXPECT_EQ(LogLines().size(), 4u);
    ASSERT_NE(dynamic_cast<TTapeWindow*>(App->DeskTop->Children().back()), nullptr);

    WriteText("NOTES.TXT", "not a sound");
    Keys({kbAltF(3)});
    OpenFile(Path("NOTES.TXT"));
    Keys({kbCtrlT});
    EXPECT_FALSE(Run());
    EXPECT_EQ(App->DeskTop->Children().back(), App->LogWindow);
    const TLogView& log = *App->LogWindow->LogView;
    ASSERT_GE(log.Count, 2);
    EXPECT_EQ(StripMarkup(log.Lines[1]), "■ Tape view " + Path("NOTES.TXT"));
    EXPECT_TRUE(IsFailureLine(log.Lines[size_t(log.Count - 1)])) << log.Lines[size_t(log.Count - 1)];
}

}  // namespace
