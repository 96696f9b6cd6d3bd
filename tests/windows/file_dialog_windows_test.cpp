// The file dialog on Windows: drives, both separators, names in any letter case, hidden
// files by their attribute and the home directory from USERPROFILE.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "text/wide_text_windows.h"
#include "tv/application.h"
#include "tv/desktop.h"
#include "tv/directory_listing.h"
#include "tv/file_dialog.h"
#include "tv/file_input_line.h"
#include "tv/file_list.h"
#include "tv/history_list.h"
#include "tv/memory_screen.h"
#include "tv/paths.h"
#include "tv/system_paths.h"

namespace {

namespace fs = std::filesystem;

// An environment variable of the process set for the length of a test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : Name(name) {
        wchar_t old[32768];
        DWORD length = GetEnvironmentVariableW(name, old, 32768);
        if (length > 0 && length < 32768) Old = std::wstring(old, length);
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(Name, Old ? Old->c_str() : nullptr); }

private:
    const wchar_t* Name;
    std::optional<std::wstring> Old;
};

class TTestApp : public TApplication {
public:
    explicit TTestApp(TScreen& screen) : TApplication(screen) { Initialize(); }
};

std::vector<std::string> Names(const TDirListing& listing) {
    std::vector<std::string> names;
    for (const TDirEntry& entry : listing.Entries) {
        names.push_back(entry.Name + (entry.Directory ? "\\" : ""));
    }
    return names;
}

class WindowsFileDialogTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ClearHistory();
        fs::create_directory(Path("sub"));
        fs::create_directory(Path("Alpha"));
        fs::create_directory(Path("Secret"));
        for (const char* name : {"GAME.RAW", "a.raw", "Notes.txt", "hidden.raw", "sub\\inner.raw"}) {
            std::ofstream(Path(name)) << "x";
        }
        SetFileAttributesW(WideText(Path("hidden.raw")).c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesW(WideText(Path("Secret")).c_str(), FILE_ATTRIBUTE_HIDDEN);
    }
    void TearDown() override {
        ClearHistory();
        SetFileAttributesW(WideText(Path("hidden.raw")).c_str(), FILE_ATTRIBUTE_NORMAL);
        TempDirTest::TearDown();
    }
    std::string FocusedName(const TFileDialog& dialog) const {
        const TDirEntry* entry = dialog.FileList->FocusedEntry();
        return entry ? entry->Name : "(none)";
    }

    TMemoryScreen Screen{{80, 25}};
    TTestApp App{Screen};
};

TEST_F(WindowsFileDialogTest, ListsWithoutTheHiddenFilesAndDrivesHaveNoParent) {
    EXPECT_EQ(Names(ReadDirectory(Dir, "*.RAW")),
              (std::vector<std::string>{"..\\", "Alpha\\", "sub\\", "a.raw", "GAME.RAW"}));
    EXPECT_EQ(Names(ReadDirectory(Dir, "*.*")),
              (std::vector<std::string>{"..\\", "Alpha\\", "sub\\", "a.raw", "GAME.RAW",
                                        "Notes.txt"}));
    EXPECT_EQ(Names(ReadDirectory(Dir, ".*")),
              (std::vector<std::string>{"..\\", "Alpha\\", "Secret\\", "sub\\"}))
        << "a wildcard with a leading dot shows the hidden names";
    TDirListing drive = ReadDirectory("C:\\", "*");
    EXPECT_EQ(drive.Error, "");
    ASSERT_FALSE(drive.Entries.empty());
    EXPECT_NE(drive.Entries.front().Name, "..") << "a drive's root has no parent";
    TDirListing missing = ReadDirectory(Path("missing"), "*");
    EXPECT_EQ(Names(missing), std::vector<std::string>{"..\\"});
    EXPECT_NE(missing.Error.find("Cannot read " + Path("missing") + ": "), std::string::npos)
        << missing.Error;
}

TEST_F(WindowsFileDialogTest, HomeAndCurrentDirectories) {
    {
        ScopedEnvironment profile(L"USERPROFILE", L"C:\\Users\\Анна");
        EXPECT_EQ(HomeDirectory(), "C:\\Users\\Анна");
        EXPECT_EQ(ExpandFileName("D:\\x", "~\\t.raw"), "C:\\Users\\Анна\\t.raw");
        ScopedEnvironment none(L"USERPROFILE", nullptr);
        ScopedEnvironment drive(L"HOMEDRIVE", L"E:");
        ScopedEnvironment path(L"HOMEPATH", L"\\home");
        EXPECT_EQ(HomeDirectory(), "E:\\home");
    }
    EXPECT_GT(RootLength(CurrentDirectory(), TPathStyle::Windows), 0u) << CurrentDirectory();
    EXPECT_EQ(kSystemPathStyle, TPathStyle::Windows);
}

TEST_F(WindowsFileDialogTest, TypedNamesInAnyCaseWithEitherSeparatorAndOtherDrives) {
    auto* dialog = new TFileDialog("*.RAW", "Open file", "~F~ile name", fdOpenButton | fdOKButton,
                                   1, Dir);
    App.DeskTop->Insert(dialog);
    struct Case {
        std::string Typed;
        bool Accepted;
        std::string Result;   // the accepted name, or the directory the dialog is in
        std::string Focused;  // the list's focused entry
    };
    const Case cases[] = {
        {"SUB", false, Dir + "\\SUB", ".."},
        {"..", false, Dir, "sub"},  // back onto the directory as the list names it
        {"sub/", false, Dir + "\\sub", ".."},
        {"..\\", false, Dir, "sub"},
        {"sub\\INNER.RAW", true, Dir + "\\sub\\INNER.RAW", ""},
        {"C:", false, Dir, ""},  // the drive of the dialog's directory: that directory
        {"C:\\", false, "C:\\", ""},
        {"z:", false, "Z:\\", ""},  // another drive: its root
        {Dir, false, Dir, ""},
        {"game.raw", true, Dir + "\\game.raw", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        dialog->FileNameLine->SetData(c.Typed);
        const bool accepted = dialog->Valid(cmFileOpen);
        EXPECT_EQ(accepted, c.Accepted);
        EXPECT_EQ(accepted ? dialog->FileName() : dialog->Directory, c.Result);
        if (!c.Focused.empty()) {
            EXPECT_EQ(FocusedName(*dialog), c.Focused);
        }
    }
    // Entries show as the system writes them.
    dialog->ChangeDirectory(Dir);
    EXPECT_EQ(dialog->FileList->GetText(1), "Alpha\\");
    EXPECT_TRUE(Screen.Shows(Dir + "\\*.RAW"));
    App.DeskTop->Remove(dialog);
    delete dialog;
}

}  // namespace
