#include "tv/file_dialog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "geometry_printers.h"
#include "text/utf8.h"
#include "file_failures.h"
#include "test_support.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/directory_listing.h"
#include "tv/file_info_pane.h"
#include "tv/file_input_line.h"
#include "tv/file_list.h"
#include "tv/history_list.h"
#include "tv/memory_screen.h"
#include "tv/system_paths.h"
#include "tv/wildcard.h"

namespace {

namespace fs = std::filesystem;

class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : Name(name) {
        if (const char* old = std::getenv(name)) Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (Old) {
            setenv(Name, Old->c_str(), 1);
        } else {
            unsetenv(Name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

void Touch(const std::string& path, size_t bytes = 0) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

std::vector<std::string> Names(const TDirListing& listing) {
    std::vector<std::string> names;
    for (const TDirEntry& entry : listing.Entries) names.push_back(entry.Name + (entry.Directory ? "/" : ""));
    return names;
}

TEST(FileDialogLogicTest, WildcardsMatchIgnoringCase) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        {"*.RAW", "GAME.RAW", true},
        {"*.RAW", "game.raw", true},
        {"*.raw", "Game.RaW", true},
        {"*.RAW", "game.raw.bak", false},
        {"*.RAW", "gameraw", false},
        {"*.RAW", "GAME", false},
        {"G?ME.*", "game.cas", true},
        {"G?ME.*", "gme.cas", false},
        {"?", "ab", false},
        {"?", "ж", true},                // one character, two bytes
        {"*.ДОК", "отчёт.док", true},    // Cyrillic case
        {"*.*", "README", true},         // as on DOS: no extension is an empty one
        {"*.*", "a.b", true},
        {"GAME.*", "GAME", true},
        {"GAME.*", "GAMES", false},
        {"a*b*c", "aXXbYc", true},
        {"a*b*c", "aXbY", false},
        {"*b", "abab", true},
        {"*", "", true},
        {"", "anything", true},
        {"*\xFF", "x\xFF", true},        // a byte outside UTF-8 matches itself
        {"*\xFE", "x\xFF", false},
        {"?", "\xFF", true},
        {"*.RAW;*.wav", "tape.WAV", true},  // several patterns: any one of them
        {"*.RAW;*.wav", "GAME.RAW", true},
        {"*.RAW;*.wav", "tape.flac", false},
        {"*.RAW;;GAME.*", "GAME", true},     // an empty one between them matches nothing
        {"*.RAW;", "tape.wav", false},
        {";", "anything", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.Pattern, c.Name), c.Matches) << c.Pattern << " on " << c.Name;
    }
}

TEST(FileDialogLogicTest, PathsAreNormalizedAndTypedNamesExpanded) {
    struct Case {
        const char* Path;
        const char* Normal;
    };
    const Case normal[] = {
        {"/a/./b//c/../d", "/a/b/d"}, {"/", "/"}, {"//", "/"}, {"/..", "/"},
        {"/a/", "/a"},                {"/a/b/../..", "/"},
    };
    for (const Case& c : normal) EXPECT_EQ(NormalizePath(c.Path), c.Normal) << c.Path;

    ScopedEnv home("HOME", "/home/user");
    struct Typed {
        const char* Text;
        const char* Full;
    };
    const Typed typed[] = {
        {"x.raw", "/base/dir/x.raw"},    {"../x.raw", "/base/x.raw"},
        {"./a/../b", "/base/dir/b"},     {"/abs/y.raw", "/abs/y.raw"},
        {"~", "/home/user"},             {"~/t/x.raw", "/home/user/t/x.raw"},
        {"~x", "/base/dir/~x"},          {"sub/", "/base/dir/sub"},
    };
    for (const Typed& c : typed) EXPECT_EQ(ExpandFileName("/base/dir", c.Text), c.Full) << c.Text;
}

// A directory with directories, matching and other files, hidden names and links.
class FileDialogTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ClearHistory();
        fs::create_directories(Path("sub/deeper"));
        fs::create_directory(Path("Alpha"));
        fs::create_directory(Path(".git"));
        Touch(Path("GAME.RAW"), 1234);
        Touch(Path("a.RAW"));
        Touch(Path("b.raw"));
        Touch(Path("notes.txt"));
        Touch(Path("README"));
        Touch(Path(".hidden.raw"));
        Touch(Path("sub/inner.raw"));
        fs::create_directory_symlink(Path("sub"), Path("link"));
        fs::create_symlink(Path("nowhere"), Path("dangling.raw"));
    }
    void TearDown() override {
        ClearHistory();
        TempDirTest::TearDown();
    }

    TFileDialog* NewDialog(const std::string& wildcard = "*.RAW", std::string directory = {}) {
        return new TFileDialog(wildcard, "Open file", "~F~ile name", fdOpenButton | fdOKButton, 1,
                               directory.empty() ? Dir : directory);
    }
    // A dialog shown on the desktop without a modal run, to look at and to type into.
    TFileDialog* ShowDialog(const std::string& wildcard = "*.RAW") {
        TFileDialog* dialog = NewDialog(wildcard);
        App.DeskTop->Insert(dialog);
        return dialog;
    }
    void Send(TEvent event) { App.HandleEvent(event); }

    // Runs the dialog modally. Each time it waits for input the next step runs, to look
    // at the screen and push events; with no steps left the dialog is still open, which
    // fails the test. Returns the command that ended the run.
    uint16_t Run(TFileDialog* dialog, std::vector<std::function<void()>> steps) {
        size_t next = 0;
        Screen.OnEmpty = [&] {
            if (next == steps.size()) return false;
            steps[next++]();
            return true;
        };
        uint16_t result = 0;
        try {
            result = App.DeskTop->ExecView(dialog);
        } catch (const TScriptEnd&) {
            ADD_FAILURE() << "the dialog is still open after the last step";
            App.DeskTop->Remove(dialog);
        }
        Screen.OnEmpty = nullptr;
        return result;
    }
    std::function<void()> Keys(std::vector<TKeyCode> keys) {
        return [this, keys] {
            for (TKeyCode key : keys) Screen.PushKey(key);
        };
    }
    std::function<void()> Text(std::string text) {
        return [this, text] { Screen.PushText(text); };
    }

    static std::vector<std::string> ListTexts(const TFileDialog& dialog) {
        std::vector<std::string> texts;
        for (int i = 0; i < dialog.FileList->Range; ++i) texts.push_back(dialog.FileList->GetText(i));
        return texts;
    }
    static std::string FocusedName(const TFileDialog& dialog) {
        const TDirEntry* entry = dialog.FileList->FocusedEntry();
        return entry ? entry->Name : "(none)";
    }
    // The text of a row of the information pane.
    std::string PaneRow(const TFileDialog& dialog, int row) const {
        TPoint at = dialog.InfoPane->MakeGlobal({0, row});
        return Screen.Text(at.X, at.Y, dialog.InfoPane->Size.X);
    }
    // The pane's rows with their blanks trimmed, joined by one: a message wrapped at a
    // blank reads as one line again.
    std::string PaneText(const TFileDialog& dialog) const {
        std::string text;
        for (int row = 0; row < dialog.InfoPane->Size.Y; ++row) {
            std::string part = PaneRow(dialog, row);
            part.erase(0, part.find_first_not_of(' '));
            part.erase(part.find_last_not_of(' ') + 1);
            if (!part.empty()) text += (text.empty() ? "" : " ") + part;
        }
        return text;
    }
    // A point on the list's entry shown at `row` of its first column.
    static TPoint ListPoint(const TFileDialog& dialog, int row) {
        return dialog.FileList->MakeGlobal({2, row});
    }

    TMemoryScreen Screen{{80, 25}};
    TTestApp App{Screen};
};

TEST_F(FileDialogTest, ListsParentThenDirectoriesThenMatchingFilesIgnoringCase) {
    TDirListing raw = ReadDirectory(Dir, "*.RAW");
    EXPECT_EQ(raw.Error, "");
    EXPECT_EQ(Names(raw), (std::vector<std::string>{"../", "Alpha/", "link/", "sub/", "a.RAW",
                                                    "b.raw", "dangling.raw", "GAME.RAW"}));
    EXPECT_EQ(raw.Entries.back().Size, 1234u);
    EXPECT_GT(raw.Entries.back().Time, 0);

    EXPECT_EQ(Names(ReadDirectory(Dir, "*.*")),
              (std::vector<std::string>{"../", "Alpha/", "link/", "sub/", "a.RAW", "b.raw",
                                        "dangling.raw", "GAME.RAW", "notes.txt", "README"}));
    EXPECT_EQ(Names(ReadDirectory(Dir, ".*")),
              (std::vector<std::string>{"../", ".git/", "Alpha/", "link/", "sub/", ".hidden.raw"}))
        << "a wildcard with a leading dot shows the hidden names";
    EXPECT_EQ(Names(ReadDirectory(Dir, "*.BAS")),
              (std::vector<std::string>{"../", "Alpha/", "link/", "sub/"}))
        << "directories always show";

    TDirListing root = ReadDirectory("/", "*");
    ASSERT_FALSE(root.Entries.empty());
    EXPECT_NE(root.Entries.front().Name, "..") << "the root has no parent";
}

TEST_F(FileDialogTest, OpensWithTheWildcardInTheLineAndTheDirectoryListed) {
    TFileDialog* dialog = ShowDialog();
    EXPECT_TRUE(Screen.Shows(" Open file "));
    EXPECT_TRUE(Screen.Shows("File name"));
    EXPECT_TRUE(Screen.Shows(" Open "));
    EXPECT_TRUE(Screen.Shows(" OK "));
    EXPECT_TRUE(Screen.Shows(" Cancel "));
    EXPECT_EQ(dialog->FileNameLine->GetData(), "*.RAW");
    EXPECT_TRUE(dialog->FileNameLine->GetState(sfFocused));
    EXPECT_EQ(dialog->FileNameLine->SelEnd, 5) << "selected, so that typing replaces it";
    EXPECT_TRUE(Screen.CursorVisible);

    // Two columns, each entry once; the focused one in the selected colour while the
    // list does not have the focus.
    TPoint first = dialog->FileList->MakeGlobal({0, 0});
    EXPECT_EQ(Screen.Text(first.X, first.Y, 12), " ../        ");
    EXPECT_EQ(Screen.Attr(first.X + 1, first.Y), colors::kListSelected);
    EXPECT_EQ(Screen.Text(first.X, first.Y + 7, 12), " GAME.RAW   ");
    EXPECT_EQ(Screen.Attr(first.X + 1, first.Y + 1), colors::kListNormal);
    EXPECT_EQ(Screen.Text(first.X + 22, first.Y, 1), "│");
    EXPECT_FALSE(Screen.Shows("notes.txt"));
    EXPECT_FALSE(Screen.Shows("hidden"));

    EXPECT_EQ(PaneRow(*dialog, 0).substr(0, Dir.size() + 7), " " + Dir + "/*.RAW");
    EXPECT_EQ(PaneRow(*dialog, 1).substr(0, 5), " ../ ");
    EXPECT_EQ(Screen.Attr(dialog->InfoPane->MakeGlobal({0, 0}).X, dialog->InfoPane->MakeGlobal({0, 0}).Y),
              colors::kInfoPane);
}

TEST_F(FileDialogTest, KeyboardWalkIntoADirectoryAndChooseAFile) {
    std::unique_ptr<TFileDialog> dialog(NewDialog());
    uint16_t result = Run(dialog.get(), {
        Keys({kbTab}),
        [&] {
            EXPECT_TRUE(dialog->FileList->GetState(sfFocused));
            EXPECT_EQ(dialog->FileNameLine->GetData(), "../") << "the line follows the list";
            Screen.PushKeys({kbDown, kbDown, kbDown});
        },
        [&] {
            EXPECT_EQ(dialog->FileNameLine->GetData(), "sub/");
            EXPECT_EQ(Screen.Attr(ListPoint(*dialog, 3).X, ListPoint(*dialog, 3).Y), colors::kListFocused);
            Screen.PushKey(kbEnter);
        },
        [&] {
            EXPECT_EQ(dialog->Directory, Dir + "/sub");
            EXPECT_EQ(ListTexts(*dialog), (std::vector<std::string>{"../", "deeper/", "inner.raw"}));
            EXPECT_TRUE(dialog->FileList->GetState(sfFocused)) << "the focus stays in the list";
            EXPECT_TRUE(Screen.Shows(Dir + "/sub/*.RAW"));
            Screen.PushKeys({kbEnd, kbEnter});
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(dialog->FileName(), Dir + "/sub/inner.raw");
}

TEST_F(FileDialogTest, TypedNamesChangeDirectoryRelistOrAreAccepted) {
    ScopedEnv home("HOME", Path("sub"));
    struct Case {
        const char* Typed;
        bool Accepted;
        std::string Result;     // the accepted name, or the directory the dialog is in
        std::string WildCard;
        std::string Focused;    // the list's focused entry
    };
    const Case cases[] = {
        {"sub", false, Dir + "/sub", "*.RAW", ".."},
        {"..", false, Dir, "*.RAW", "sub"},                   // back up onto where we were
        {"sub/deeper/", false, Dir + "/sub/deeper", "*.RAW", ".."},
        {"../..", false, Dir, "*.RAW", "sub"},
        {"*.txt", false, Dir, "*.txt", ".."},
        {"sub/*.raw", false, Dir + "/sub", "*.raw", ".."},
        {"../*.*", false, Dir, "*.*", ".."},
        {"~", false, Dir + "/sub", "*.*", ".."},
        {"~/inner.raw", true, Dir + "/sub/inner.raw", "*.*", ".."},
        {"missing.raw", true, Dir + "/sub/missing.raw", "*.*", ".."},
        {Dir.c_str(), false, Dir, "*.*", "sub"},
        {"link", false, Dir + "/link", "*.*", ".."},
        {"..", false, Dir, "*.*", "link"},                    // the way we came, not the link's target
        {"GAME.RAW", true, Dir + "/GAME.RAW", "*.*", ".."},
    };
    TFileDialog* dialog = ShowDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        dialog->FileNameLine->SetData(c.Typed);
        const bool accepted = dialog->Valid(cmFileOpen);
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(accepted ? dialog->FileName() : dialog->Directory, c.Result);
        EXPECT_EQ(dialog->WildCard, c.WildCard);
        if (!accepted) {
            EXPECT_EQ(FocusedName(*dialog), c.Focused);
            EXPECT_EQ(dialog->FileNameLine->GetData(), c.WildCard) << "the line shows the wildcard";
        }
    }
    dialog->FileNameLine->SetData("");
    EXPECT_FALSE(dialog->Valid(cmOK)) << "an empty line accepts nothing";
    EXPECT_TRUE(dialog->Valid(cmCancel));
}

TEST_F(FileDialogTest, EnterInTheLineTakesItsTextEscCancelsOkAccepts) {
    {
        std::unique_ptr<TFileDialog> dialog(NewDialog());
        uint16_t result = Run(dialog.get(), {Text("sub"), Keys({kbEnter}), Text("inner.raw"), Keys({kbEnter})});
        EXPECT_EQ(result, cmFileOpen);
        EXPECT_EQ(dialog->FileName(), Dir + "/sub/inner.raw");
    }
    {
        std::unique_ptr<TFileDialog> dialog(NewDialog());
        EXPECT_EQ(Run(dialog.get(), {Text("x.raw"), Keys({kbEsc})}), cmCancel);
        EXPECT_EQ(dialog->FileName(), "");
    }
    {
        std::unique_ptr<TFileDialog> dialog(NewDialog());
        EXPECT_EQ(Run(dialog.get(), {Text("new.raw"), Keys({kbAlt('K')})}), cmOK);
        EXPECT_EQ(dialog->FileName(), Dir + "/new.raw");
    }
    {
        // Tab from the line goes to the list, then to Open, OK and Cancel.
        std::unique_ptr<TFileDialog> dialog(NewDialog());
        EXPECT_EQ(Run(dialog.get(), {Keys({kbTab, kbTab, kbTab, kbTab, kbEnter})}), cmCancel);
    }
}

// A name longer than the 255 bytes of old systems is typed whole, the line scrolling along,
// and Enter takes all of it: a cut would name another file.
TEST_F(FileDialogTest, ATypedNameOfAnyLengthIsTakenWhole) {
    const std::string directory = Path(std::string(120, 'd'));
    fs::create_directory(directory);
    ASSERT_LT(directory.size(), 200u) << "the scratch directory leaves no room for the name";
    const std::string name = directory + "/" + std::string(293 - directory.size() - 1, 'n');
    ASSERT_EQ(name.size(), 293u);
    Touch(name);
    std::unique_ptr<TFileDialog> dialog(NewDialog());
    uint16_t result = Run(dialog.get(), {
        Text(name),
        [&] {
            EXPECT_EQ(dialog->FileNameLine->GetData(), name);
            // Its end shows, with the mark of more text on the left.
            TPoint line = dialog->FileNameLine->MakeGlobal({0, 0});
            EXPECT_EQ(Screen.Text(line.X, line.Y, 3), "◄nn");
            Screen.PushKey(kbEnter);
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(dialog->FileName(), name);
}

TEST_F(FileDialogTest, TypingLettersInTheListJumpsToTheNames) {
    TFileDialog* dialog = ShowDialog("*.*");
    Send(TEvent::KeyDown(kbTab));
    ASSERT_TRUE(dialog->FileList->GetState(sfFocused));
    struct Step {
        TKeyCode Key;
        const char* Focused;
    };
    const Step steps[] = {
        // A letter goes to the next name that starts with it, the same letter again
        // to the one after; letters typed in a row make a prefix.
        {'g', "GAME.RAW"}, {'r', "README"}, {'n', "notes.txt"}, {'s', "sub"},
        {'a', "a.RAW"},    {'a', "Alpha"},  {'a', "a.RAW"},     {'x', "a.RAW"},
        {kbHome, ".."},    {'a', "Alpha"},  {'.', "a.RAW"},     {'l', "link"},
        {kbEnd, "README"}, {kbPgUp, ".."},
    };
    for (const Step& step : steps) {
        Send(TEvent::KeyDown(step.Key));
        EXPECT_EQ(FocusedName(*dialog), step.Focused) << "after key " << step.Key;
    }
    EXPECT_EQ(dialog->FileNameLine->GetData(), "../");
    EXPECT_EQ(dialog->WildCard, "*.*") << "no letter reached the input line";
}

TEST_F(FileDialogTest, ClickFocusesAnEntryDoubleClickOpensIt) {
    std::unique_ptr<TFileDialog> dialog(NewDialog());
    uint16_t result = Run(dialog.get(), {
        [&] { Screen.PushClick(ListPoint(*dialog, 7)); },
        [&] {
            EXPECT_EQ(FocusedName(*dialog), "GAME.RAW");
            EXPECT_EQ(dialog->FileNameLine->GetData(), "GAME.RAW");
            EXPECT_EQ(PaneRow(*dialog, 1).substr(0, 10), " GAME.RAW ");
            EXPECT_NE(PaneRow(*dialog, 1).find(" 1234  "), std::string::npos);
            Screen.PushClick(ListPoint(*dialog, 3));
            Screen.PushClick(ListPoint(*dialog, 3), true);
        },
        [&] {
            EXPECT_EQ(dialog->Directory, Dir + "/sub");
            Screen.PushClick(ListPoint(*dialog, 2));
            Screen.PushClick(ListPoint(*dialog, 2), true);
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(dialog->FileName(), Dir + "/sub/inner.raw");
}

// A click in the list below its last entry focuses that entry, in either column.
TEST_F(FileDialogTest, ClickBelowTheLastEntryFocusesIt) {
    struct Case {
        const char* WildCard;
        TPoint Click;  // in the list
        const char* Line;
    };
    const Case cases[] = {
        {"*.BAS", {2, 6}, "sub/"},       // four entries in the first column
        {"*.RAW", {25, 0}, "GAME.RAW"},  // eight fill the first column, none the second
        {"*.RAW", {25, 7}, "GAME.RAW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.WildCard << " " << c.Click.X << "," << c.Click.Y);
        std::unique_ptr<TFileDialog> dialog(NewDialog(c.WildCard));
        EXPECT_EQ(Run(dialog.get(), {
                      [&] { Screen.PushClick(dialog->FileList->MakeGlobal(c.Click)); },
                      [&] {
                          EXPECT_EQ(dialog->FileList->Focused, dialog->FileList->Range - 1);
                          EXPECT_EQ(dialog->FileNameLine->GetData(), c.Line);
                          Screen.PushKey(kbEsc);
                      },
                  }),
                  cmCancel);
    }
}

// The screen shrinks under the open dialog and grows again: the dialog keeps its size, shows
// its top left corner while the screen is too small for it (the frame, the input line and
// the list's first rows, nothing spilling), is centred again as it grows, and comes back as
// it was.
TEST_F(FileDialogTest, TheDialogKeepsItsSizeWhileTheScreenShrinksAndGrows) {
    std::unique_ptr<TFileDialog> dialog(NewDialog());
    std::vector<std::string> before;
    TRect bounds;
    auto rows = [&] {
        std::vector<std::string> shown;
        for (int y = 0; y < Screen.Size().Y; ++y) shown.push_back(Screen.Row(y));
        return shown;
    };
    EXPECT_EQ(Run(dialog.get(), {
                  [&] {
                      before = rows();
                      bounds = dialog->GetBounds();
                      Screen.ResizeTo({40, 12});
                  },
                  [&] {
                      EXPECT_EQ(dialog->Size, TPoint(64, 19));
                      EXPECT_EQ(dialog->Origin, TPoint(0, 0));
                      EXPECT_EQ(Screen.Text(0, 1, 5), "╔═[■]");
                      EXPECT_EQ(Screen.Text(3, 4, 7), " *.RAW ");
                      EXPECT_EQ(Screen.Text(0, 7, 12), "║   ../     ");
                      EXPECT_EQ(Screen.Row(11), std::string(40, ' ')) << "below the desktop";
                      Screen.ResizeTo({70, 24});
                  },
                  [&] {
                      EXPECT_EQ(dialog->Origin, TPoint(3, 1)) << "centred again";
                      Screen.ResizeTo({80, 25});
                  },
                  [&] {
                      EXPECT_EQ(dialog->GetBounds(), bounds);
                      EXPECT_EQ(rows(), before);
                      Screen.PushKey(kbEsc);
                  },
              }),
              cmCancel);
}

TEST_F(FileDialogTest, InfoPaneShowsNameSizeAndTime) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_isdst = -1;
    const std::time_t time = std::mktime(&when);
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("GAME.RAW").c_str(), times, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, Path("sub").c_str(), times, 0), 0);

    TFileDialog* dialog = ShowDialog();
    Send(TEvent::KeyDown(kbTab));
    Send(TEvent::KeyDown(kbEnd));
    const std::string row = PaneRow(*dialog, 1);
    EXPECT_EQ(row.substr(0, 10), " GAME.RAW ");
    EXPECT_EQ(row.substr(row.size() - 32), "      1234  Mar  5, 2024  14:07 ");

    Send(TEvent::KeyDown('s'));
    const std::string directory = PaneRow(*dialog, 1);
    EXPECT_EQ(directory.substr(0, 6), " sub/ ");
    EXPECT_EQ(directory.substr(directory.size() - 32), " Directory  Mar  5, 2024  14:07 ");
}

TEST_F(FileDialogTest, DirectoryRemovedWhileOpenShowsWhyAndStaysUsable) {
    fs::create_directory(Path("gone"));
    TFileDialog* dialog = ShowDialog();
    dialog->FileNameLine->SetData("gone");
    ASSERT_FALSE(dialog->Valid(cmFileOpen));
    fs::remove(Path("gone"));
    dialog->FileNameLine->SetData("*.RAW");
    EXPECT_FALSE(dialog->Valid(cmFileOpen));

    const std::string message = "Cannot read " + Dir + "/gone: No such file or directory";
    EXPECT_EQ(dialog->InfoPane->Error, message);
    EXPECT_EQ(PaneText(*dialog), message);
    TPoint pane = dialog->InfoPane->MakeGlobal({0, 0});
    EXPECT_EQ(Screen.Attr(pane.X + 1, pane.Y), colors::kInfoPaneError);
    EXPECT_EQ(ListTexts(*dialog), (std::vector<std::string>{"../"}));

    dialog->FileNameLine->SetData("..");
    EXPECT_FALSE(dialog->Valid(cmFileOpen));
    EXPECT_EQ(dialog->Directory, Dir);
    EXPECT_EQ(dialog->InfoPane->Error, "");
    EXPECT_TRUE(Screen.Shows(Dir + "/*.RAW"));
}

TEST_F(FileDialogTest, UnreadableDirectoryShowsWhyAndStaysUsable) {
    fs::create_directory(Path("locked"));
    Touch(Path("locked/secret.raw"));
    fs::permissions(Path("locked"), fs::perms::none);
    struct Unlock {
        std::string Directory;
        ~Unlock() {
            std::error_code ignored;
            fs::permissions(Directory, fs::perms::owner_all, ignored);
        }
    } unlock{Path("locked")};  // so that the temporary directory can go
    WithoutDacOverride noOverride;
    if (geteuid() == 0 && !noOverride.Dropped) GTEST_SKIP() << "cannot drop CAP_DAC_OVERRIDE";

    std::unique_ptr<TFileDialog> dialog(NewDialog());
    uint16_t result = Run(dialog.get(), {
        Text("locked"),
        Keys({kbEnter}),
        [&] {
            EXPECT_EQ(PaneText(*dialog), "Cannot read " + Dir + "/locked: Permission denied");
            EXPECT_EQ(ListTexts(*dialog), (std::vector<std::string>{"../"}));
            // Into the list and back up: the dialog goes on as before.
            Screen.PushKeys({kbTab, kbEnter});
        },
        [&] {
            EXPECT_EQ(dialog->Directory, Dir);
            EXPECT_EQ(FocusedName(*dialog), "locked");
            EXPECT_FALSE(Screen.Shows("Cannot read"));
            Screen.PushKeys({kbEnd, kbEnter});
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(dialog->FileName(), Dir + "/GAME.RAW");
}

TEST_F(FileDialogTest, NamesOutsideUtf8ShowThroughTheCodePageAndComeBackAsBytes) {
    const std::string name = "caf\xE9.raw";  // Latin-1, not UTF-8
    Touch(Path(name));
    Touch(Path("Отчёт.raw"));
    std::unique_ptr<TFileDialog> dialog(NewDialog());
    uint16_t result = Run(dialog.get(), {
        [&] {
            EXPECT_TRUE(Screen.Shows("Отчёт.raw"));
            EXPECT_TRUE(Screen.Shows("cafщ.raw")) << "0xE9 is щ in code page 866";
            Screen.PushKeys({kbTab, 'c'});
        },
        [&] {
            EXPECT_TRUE(Screen.Shows(" cafщ.raw "));
            EXPECT_EQ(dialog->FileNameLine->GetData(), name);
            Screen.PushKey(kbEnter);
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(dialog->FileName(), Dir + "/" + name);
    EXPECT_TRUE(fs::exists(dialog->FileName()));
}

TEST_F(FileDialogTest, HistorySharedBetweenTwoDialogsHoldsTheAcceptedFullNames) {
    {
        std::unique_ptr<TFileDialog> first(NewDialog());
        Run(first.get(), {Text("sub/inner.raw"), Keys({kbEnter})});
        std::unique_ptr<TFileDialog> again(NewDialog());
        Run(again.get(), {Text("GAME.RAW"), Keys({kbEnter})});
    }
    ASSERT_EQ(HistoryCount(1), 2) << "only accepted names, not the directory changes";

    // A dialog with the same list, started elsewhere: Down opens the list, the older
    // name is chosen and accepted as it is.
    std::unique_ptr<TFileDialog> second(NewDialog("*.*", Path("Alpha")));
    uint16_t result = Run(second.get(), {
        Keys({kbDown}),
        [&] {
            EXPECT_TRUE(Screen.Shows(Dir + "/GAME.RAW"));
            EXPECT_TRUE(Screen.Shows(Dir + "/sub/inner.raw"));
            Screen.PushKeys({kbDown, kbEnter});
        },
        [&] {
            EXPECT_EQ(second->FileNameLine->GetData(), Dir + "/sub/inner.raw");
            Screen.PushKey(kbEnter);
        },
    });
    EXPECT_EQ(result, cmFileOpen);
    EXPECT_EQ(second->FileName(), Dir + "/sub/inner.raw");
    EXPECT_EQ(HistoryStr(1, 0), Dir + "/sub/inner.raw");
}

TEST_F(FileDialogTest, RunFileDialogGivesTheNameAndReopensWhereTheLastOneClosed) {
    const fs::path saved = fs::current_path();
    fs::current_path(Dir);
    std::string chosen = "unchanged";
    Screen.OnEmpty = [&, step = 0]() mutable {
        switch (step++) {
            case 0: Screen.PushText("sub"); Screen.PushKey(kbEnter); Screen.PushKey(kbEsc); return true;
            case 1:
                EXPECT_TRUE(Screen.Shows(Dir + "/sub/*.*")) << "the second run starts in sub";
                Screen.PushText("inner.raw");
                Screen.PushKey(kbEnter);
                return true;
            default: return false;
        }
    };
    EXPECT_FALSE(RunFileDialog("*.RAW", chosen));
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_TRUE(RunFileDialog("*.*", chosen));
    EXPECT_EQ(chosen, Dir + "/sub/inner.raw");
    Screen.OnEmpty = nullptr;
    fs::current_path(saved);
}

// ---- In a real terminal: tv-demo's File > Open in tmux ----

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

class FileDialogInTmuxTest : public TempDirTest {
protected:
    void TearDown() override {
        if (!Socket.empty()) Tmux("kill-server");
        TempDirTest::TearDown();
    }
    std::string Tmux(const std::string& args) const {
        return Shell("tmux -L " + Socket + " -f /dev/null " + args);
    }
    std::string Screen() const { return Tmux("capture-pane -p"); }
    bool WaitForText(const std::string& text) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (Screen().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    // The cell where `text` starts, or {-1, -1}.
    TPoint Find(const std::string& text) const {
        std::string screen = Screen();
        int y = 0;
        for (size_t start = 0; start < screen.size(); ++y) {
            size_t end = screen.find('\n', start);
            if (end == std::string::npos) end = screen.size();
            std::string row = screen.substr(start, end - start);
            if (size_t at = row.find(text); at != std::string::npos) {
                int x = 0;
                for (size_t i = 0; i < at; ++x) {
                    if (!DecodeUtf8(row, i)) ++i;
                }
                return {x, y};
            }
            start = end + 1;
        }
        return {-1, -1};
    }
    // A double click as the terminal reports it: SGR press and release, twice.
    void DoubleClick(TPoint cell) const {
        std::string at = std::to_string(cell.X + 1) + ";" + std::to_string(cell.Y + 1);
        std::string click = "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
        Tmux("send-keys -l " + Quote(click + click));
    }

    std::string Socket;
};

TEST_F(FileDialogInTmuxTest, WalkIntoADirectoryAndChooseAFile) {
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    fs::create_directory(Path("sub"));
    Touch(Path("sub/first.raw"));
    Touch(Path("sub/second.raw"));
    Touch(Path("top.raw"));
    Socket = "tapirex-file-dialog-" + std::to_string(getpid());
    const std::string command = "cd " + Quote(Dir) + " && env LANG=C.UTF-8 TERM=xterm-256color " +
                                Quote(TAPIREX_TV_DEMO) + "; exec sleep 60";
    Tmux("new-session -d -x 80 -y 25 " + Quote(command));
    ASSERT_TRUE(WaitForText("none yet")) << Screen();

    Tmux("send-keys M-f");
    ASSERT_TRUE(WaitForText("Open..."));
    Tmux("send-keys o");
    ASSERT_TRUE(WaitForText("Open file")) << Screen();
    EXPECT_TRUE(WaitForText(Dir + "/*.*")) << Screen();

    // By keyboard into the list, the letter to the directory, Enter into it.
    Tmux("send-keys Tab s Enter");
    ASSERT_TRUE(WaitForText(Dir + "/sub/*.*")) << Screen();
    ASSERT_TRUE(WaitForText("second.raw")) << Screen();

    // By mouse: a double click on the file accepts it.
    TPoint second = Find("second.raw");
    ASSERT_NE(second.X, -1);
    DoubleClick({second.X + 1, second.Y});
    ASSERT_TRUE(WaitForText("Chosen:")) << Screen();
    EXPECT_TRUE(WaitForText(Dir + "/sub/second.raw")) << Screen();
    EXPECT_EQ(Screen().find("Open file"), std::string::npos) << "the dialog is gone";

    Tmux("send-keys M-x");
}

}  // namespace
