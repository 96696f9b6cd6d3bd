// The Windows side of the files: replacing with MoveFileEx, the same file by volume serial
// and file index, the read-only attribute, devices and UTF-8 names. What Ctrl+C leaves
// behind is tried on the real program (scripts/windows-e2e).
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/folder_outputs.h"
#include "test_support.h"
#include "text/wide_text_windows.h"

namespace {

class WindowsFilesTest : public TempDirTest {
protected:
    void TearDown() override {
        // Read-only files would stay behind.
        for (const std::string& name : Entries()) {
            SetFileAttributesW(WideText(Path(name)).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        TempDirTest::TearDown();
    }
    void Write(const std::string& name, std::string_view text) {
        OutputFile out(Path(name));
        out.Write(text.data(), text.size());
        out.Commit();
    }
    std::string Read(const std::string& name) {
        InputFile in(Path(name));
        std::string text(in.Size(), '\0');
        text.resize(in.Read(reinterpret_cast<uint8_t*>(text.data()), text.size()));
        return text;
    }
    std::string FailureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const FileError& error) {
            return error.what();
        }
        return "no failure";
    }
};

TEST_F(WindowsFilesTest, CommitReplacesAnExistingFileAndLeavesNoTemporary) {
    Write("GAME.RAW", "old contents");
    Write("GAME.RAW", "new");
    EXPECT_EQ(Read("GAME.RAW"), "new");
    EXPECT_EQ(Entries(), std::vector<std::string>{"GAME.RAW"});
    // Another letter case names the same file, which keeps its name.
    Write("game.raw", "newer");
    EXPECT_EQ(Read("GAME.RAW"), "newer");
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(WindowsFilesTest, NamesInUtf8) {
    const std::string name = "Игра ♫.raw";
    Write(name, "tape");
    EXPECT_EQ(Entries(), std::vector<std::string>{name});
    EXPECT_EQ(Read(name), "tape");
    EXPECT_TRUE(FileExists(Path(name)));
}

TEST_F(WindowsFilesTest, RefusalsNameTheFileAndTheReason) {
    Write("KEEP.RAW", "kept");
    ASSERT_TRUE(SetFileAttributesW(WideText(Path("KEEP.RAW")).c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directory(Path("DIR.RAW"));
    struct Case {
        std::function<void()> Action;
        std::string Failure;
    };
    const Case cases[] = {
        {[&] { OutputFile out(Path("KEEP.RAW")); }, "Cannot replace " + Path("KEEP.RAW") + ": it is read-only"},
        {[&] { OutputFile out(Path("DIR.RAW")); }, "Cannot write " + Path("DIR.RAW") + ": Is a directory"},
        {[&] { OutputFile out(Path("no\\such\\GAME.RAW")); },
         "Cannot create " + Path("no\\such\\GAME.RAW") + ": No such file or directory"},
        {[&] { InputFile in(Path("missing.raw")); },
         "Cannot open " + Path("missing.raw") + ": No such file or directory"},
        {[&] { InputFile in(Path("DIR.RAW")); }, "Cannot open " + Path("DIR.RAW") + ": Is a directory"},
        {[&] { InputFile in("NUL"); }, "Cannot open NUL: it is not a regular file"},
        {[&] { OutputFile out("NUL"); }, "Cannot replace NUL: it is not a regular file"},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.Action), c.Failure);
    EXPECT_EQ(Read("KEEP.RAW"), "kept");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"DIR.RAW", "KEEP.RAW"}));
}

TEST_F(WindowsFilesTest, AFailedReplaceLeavesTheOldFile) {
    Write("GAME.RAW", "old");
    // Open without leave to delete: the file cannot be replaced meanwhile.
    HANDLE held = CreateFileW(WideText(Path("GAME.RAW")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FailureOf([&] { Write("GAME.RAW", "new"); }),
              "Cannot write " + Path("GAME.RAW") + ": Permission denied");
    CloseHandle(held);
    EXPECT_EQ(Read("GAME.RAW"), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"GAME.RAW"});
}

TEST_F(WindowsFilesTest, TheSameFileByItsIdentityNotItsSpelling) {
    Write("GAME.RAW", "x");
    Write("OTHER.RAW", "x");
    ASSERT_TRUE(CreateHardLinkW(WideText(Path("LINK.RAW")).c_str(), WideText(Path("GAME.RAW")).c_str(), nullptr));
    EXPECT_TRUE(IsSameFile(Path("GAME.RAW"), Path("game.raw")));
    EXPECT_TRUE(IsSameFile(Path("GAME.RAW"), Dir + "/GAME.RAW"));
    EXPECT_TRUE(IsSameFile(Path("GAME.RAW"), Path("LINK.RAW")));
    EXPECT_FALSE(IsSameFile(Path("GAME.RAW"), Path("OTHER.RAW")));
    EXPECT_FALSE(IsSameFile(Path("GAME.RAW"), Path("missing.raw")));
    EXPECT_TRUE(IsSameFile(Path("missing.raw"), Path("missing.raw")));
}

}  // namespace

namespace {

// A folder's files without --force: MoveFileEx never replaces a file that another run made
// meanwhile, and this write then puts nothing in place; with --force it is replaced.
TEST_F(WindowsFilesTest, AFolderKeepsANameTakenMeanwhileWithoutReplace) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        std::filesystem::remove(Path("FIRST.CAS"));
        std::filesystem::remove(Path("TAPE.CAS"));
        FolderOutputs outputs(replace);
        auto write = [&](FolderOutputs& folder) {
            folder.WriteFile(Path("FIRST.CAS"), std::vector<uint8_t>{'m'});
            folder.WriteFile(Path("TAPE.CAS"), std::vector<uint8_t>{'m'});
            Write("TAPE.CAS", "theirs");
        };
        if (replace) {
            outputs.WriteAll(write);
            EXPECT_EQ(Read("TAPE.CAS"), "m");
            continue;
        }
        EXPECT_EQ(FailureOf([&] { outputs.WriteAll(write); }),
                  "Cannot write " + Path("TAPE.CAS") +
                      ": another program made it meanwhile; nothing was written");
        EXPECT_EQ(Entries(), std::vector<std::string>{"TAPE.CAS"});
        EXPECT_EQ(Read("TAPE.CAS"), "theirs");
    }
}

}  // namespace
