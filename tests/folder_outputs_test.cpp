// A folder's files written all or nothing, never over a name another run took meanwhile,
// never through a link placed in the folder; the two ways of renaming without replacing.
#include "core/folder_outputs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exclusive_rename_posix.h"
#include "core/temporaries.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FolderOutputsTest : public TempDirTest {
protected:
    static void Put(OutputFile& output, const std::string& text) {
        output.Write(text.data(), text.size());
    }
    // Writes each name with the text "new NAME" through one FolderOutputs.
    void WriteAll(bool replace, const Names& names) const {
        FolderOutputs outputs(replace);
        outputs.WriteAll([&](FolderOutputs& folder) {
            for (const std::string& name : names) Put(folder.Create(Path(name)), "new " + name);
        });
    }
    bool IsLink(const std::string& name) const { return fs::is_symlink(Path(name)); }
};

// Both ways move a free name and leave a taken one (also a link that leads nowhere, which
// must not make a file where it leads) as it was.
TEST_F(FolderOutputsTest, RenamesWithoutReplacingEitherWay) {
    using Rename = int (*)(const char*, const char*);
    struct Way { const char* name; Rename rename; };
    const Way ways[] = {{"renameat2", RenameWithoutReplacing}, {"link", LinkWithoutReplacing}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove_all(Dir);
        fs::create_directory(Dir);
        WriteFileText(Path("a"), "a");
        WriteFileText(Path("b"), "b");
        WriteFileText(Path("c"), "c");
        WriteFileText(Path("taken"), "taken");
        ASSERT_EQ(symlink("outside", Path("dangling").c_str()), 0);
        EXPECT_EQ(way.rename(Path("a").c_str(), Path("free").c_str()), 0);
        EXPECT_EQ(way.rename(Path("b").c_str(), Path("taken").c_str()), -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(way.rename(Path("c").c_str(), Path("dangling").c_str()), -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(Entries(), (Names{"b", "c", "dangling", "free", "taken"}));
        EXPECT_EQ(ReadFileText(Path("free")), "a");
        EXPECT_EQ(ReadFileText(Path("taken")), "taken");
    }
}

// Without --force a file that another run put there after the check stays, and this write
// puts nothing in place; with it, the file is replaced.
TEST_F(FolderOutputsTest, ANameTakenMeanwhileIsKeptWithoutReplace) {
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        fs::remove_all(Dir);
        fs::create_directory(Dir);
        FolderOutputs outputs(replace);
        auto write = [&](FolderOutputs& folder) {
            Put(folder.Create(Path("first.cas")), "mine");
            Put(folder.Create(Path("tape.cas")), "mine");
            WriteFileText(Path("tape.cas"), "the other run's");
        };
        if (replace) {
            outputs.WriteAll(write);
            EXPECT_EQ(ReadFileText(Path("tape.cas")), "mine");
            continue;
        }
        try {
            outputs.WriteAll(write);
            ADD_FAILURE() << "no failure";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot write " + Path("tape.cas") +
                          ": another program made it meanwhile; nothing was written");
        }
        EXPECT_EQ(Entries(), (Names{"tape.cas"}));
        EXPECT_EQ(ReadFileText(Path("tape.cas")), "the other run's");
    }
}

// A link in the folder is replaced itself: the file it leads to stays, and one that leads
// nowhere makes no file outside the folder.
TEST_F(FolderOutputsTest, ALinkInTheFolderIsReplacedNotFollowed) {
    fs::create_directory(Path("folder"));
    WriteFileText(Path("victim"), "victim");
    ASSERT_EQ(symlink("../victim", Path("folder/level.png").c_str()), 0);
    ASSERT_EQ(symlink("../outside", Path("folder/tape.tsx").c_str()), 0);
    WriteAll(true, {"folder/level.png", "folder/tape.tsx"});
    EXPECT_EQ(ReadFileText(Path("victim")), "victim");
    EXPECT_FALSE(fs::exists(Path("outside")));
    for (const char* name : {"folder/level.png", "folder/tape.tsx"}) {
        EXPECT_FALSE(IsLink(name)) << name;
        EXPECT_EQ(ReadFileText(Path(name)), "new " + std::string(name));
    }
}

// Every target is asked first: a read-only one, or a directory in a file's place, stops the
// write before any file is begun.
TEST_F(FolderOutputsTest, TargetsAreCheckedBeforeAnything) {
    WriteFileText(Path("keep.tsx"), "old");
    ASSERT_EQ(chmod(Path("keep.tsx").c_str(), 0444), 0);
    fs::create_directory(Path("dir.cas"));
    struct Case { const char* name; std::string failure; };
    const Case cases[] = {
        {"keep.tsx", "Cannot replace " + Path("keep.tsx") + ": it is read-only"},
        {"dir.cas", "Cannot write " + Path("dir.cas") + ": Is a directory"},
    };
    for (const Case& c : cases) {
        FolderOutputs outputs(true);
        try {
            outputs.CheckTargets({Path("new.bas"), Path(c.name)});
            ADD_FAILURE() << c.name;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), c.failure);
        }
    }
    EXPECT_EQ(Entries(), (Names{"dir.cas", "keep.tsx"}));
}

// A rename that fails midway takes the new names back out; the file it replaced already
// cannot come back, and the failure says which it is.
TEST_F(FolderOutputsTest, AFailureWhilePuttingInPlaceSaysWhatWasReplaced) {
    WriteFileText(Path("b"), "old b");
    WriteFileText(Path("d"), "old d");
    FolderOutputs outputs(true);
    try {
        outputs.WriteAll([&](FolderOutputs& folder) {
            for (const char* name : {"a", "b", "c", "d"}) Put(folder.Create(Path(name)), name);
            // A directory with a file in it takes c's place after its check.
            fs::create_directory(Path("c"));
            WriteFileText(Path("c/inside"), "x");
        });
        ADD_FAILURE() << "no failure";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write " + Path("c") + ": Is a directory; only " + Path("b") +
                      " was replaced already, every other file stays as it was");
    }
    EXPECT_EQ(Entries(), (Names{"b", "c", "d"}));
    EXPECT_EQ(ReadFileText(Path("b")), "b");
    EXPECT_EQ(ReadFileText(Path("d")), "old d");
}

// While a folder's files wait for the last one, an ending signal finds every temporary in
// the list, however many there are.
TEST_F(FolderOutputsTest, AnEndingSignalRemovesEveryWaitingFile) {
    constexpr int kFiles = 100;  // a long tape: two files for each of fifty
    FolderOutputs outputs(false);
    EXPECT_THROW(outputs.WriteAll([&](FolderOutputs& folder) {
        for (int i = 0; i < kFiles; ++i) {
            std::string name = std::to_string(i);
            name += ".cas";
            Put(folder.Create(Path(name)), "x");
        }
        EXPECT_EQ(Entries().size(), size_t(kFiles));
        RemoveOpenTemporaries();  // as the handler does
        EXPECT_EQ(Entries(), Names{});
        throw FileError("stop");
    }),
                 FileError);
    EXPECT_EQ(Entries(), Names{});
}

// A failed write leaves nothing behind, also of the files written before it.
TEST_F(FolderOutputsTest, AFailedWriteLeavesNothing) {
    WriteFileText(Path("b"), "old b");
    FolderOutputs outputs(true);
    try {
        outputs.WriteAll([&](FolderOutputs& folder) {
            Put(folder.Create(Path("a")), "a");
            Put(folder.Create(Path("b")), "b");
            ThrowFileError("write", Path("c"), ENOSPC);
        });
        ADD_FAILURE() << "no failure";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot write " + Path("c") + ": No space left on device; nothing was written");
    }
    EXPECT_EQ(Entries(), (Names{"b"}));
    EXPECT_EQ(ReadFileText(Path("b")), "old b");
}

}  // namespace
