#include "core/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "file_failures.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public TempDirTest {
protected:
    std::string Digits(size_t count) const {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) bytes += static_cast<char>('0' + i % 10);
        return bytes;
    }
};

using Names = std::vector<std::string>;

// ---- input ----

TEST_F(FilesTest, InputReadsBytesAcrossBlocks) {
    std::string path = Path("in.bin");
    WriteFileText(path, Digits(10));
    InputFile input(path, 4);
    EXPECT_EQ(input.Size(), 10u);
    EXPECT_EQ(input.Position(), 0u);
    EXPECT_EQ(input.Name(), path);
    std::string got;
    for (uint8_t byte; input.ReadByte(byte);) {
        got += static_cast<char>(byte);
        EXPECT_EQ(input.Position(), got.size());
    }
    EXPECT_EQ(got, Digits(10));
    uint8_t byte = 0;
    EXPECT_FALSE(input.ReadByte(byte));  // and again at the end
    EXPECT_EQ(input.Position(), 10u);
}

TEST_F(FilesTest, ReadChunkGivesTheRestOfEachBlock) {
    std::string path = Path("in.bin");
    WriteFileText(path, Digits(10));
    InputFile input(path, 4);
    uint8_t first = 0;
    ASSERT_TRUE(input.ReadByte(first));
    std::vector<std::string> chunks;
    for (auto chunk = input.ReadChunk(); !chunk.empty(); chunk = input.ReadChunk()) {
        chunks.emplace_back(chunk.begin(), chunk.end());
    }
    EXPECT_EQ(chunks, (Names{"123", "4567", "89"}));
    EXPECT_EQ(input.Position(), 10u);
}

TEST_F(FilesTest, ReadCopiesAcrossBlocksAndStopsAtTheEnd) {
    std::string path = Path("in.bin");
    WriteFileText(path, Digits(10));
    InputFile input(path, 4);
    uint8_t out[16] = {};
    EXPECT_EQ(input.Read(out, 7), 7u);
    EXPECT_EQ(std::string(out, out + 7), "0123456");
    EXPECT_EQ(input.Read(out, 16), 3u);
    EXPECT_EQ(std::string(out, out + 3), "789");
    EXPECT_EQ(input.Read(out, 16), 0u);
    EXPECT_EQ(input.Position(), 10u);
}

// After any number of bytes, read in any way, also at a block's end and after the end
// of the file was seen, StepBack gives back exactly the last byte read.
TEST_F(FilesTest, StepBackGivesBackTheLastByteAtEveryPosition) {
    enum Way { ByteByByte, OneRead, ByteThenRead };
    for (size_t length : {8u, 10u}) {  // a multiple of the block size, and not
        std::string path = Path("in.bin");
        WriteFileText(path, Digits(length));
        for (Way way : {ByteByByte, OneRead, ByteThenRead}) {
            for (size_t count = 1; count <= length; ++count) {
                SCOPED_TRACE("length " + std::to_string(length) + ", way " + std::to_string(way) +
                             ", read " + std::to_string(count));
                InputFile input(path, 4);
                uint8_t byte = 0;
                uint8_t out[16];
                if (way == ByteByByte) {
                    for (size_t i = 0; i < count; ++i) ASSERT_TRUE(input.ReadByte(byte));
                } else if (way == OneRead) {
                    ASSERT_EQ(input.Read(out, count), count);  // from 4 bytes on, past the buffer
                } else {
                    ASSERT_TRUE(input.ReadByte(byte));
                    ASSERT_EQ(input.Read(out, count - 1), count - 1);
                }
                EXPECT_EQ(input.Position(), count);
                if (count == length) {
                    EXPECT_FALSE(input.ReadByte(byte));  // the end refills too
                }
                input.StepBack();
                EXPECT_EQ(input.Position(), count - 1);
                ASSERT_TRUE(input.ReadByte(byte));
                EXPECT_EQ(byte, '0' + (count - 1) % 10);
                EXPECT_EQ(input.Position(), count);
                std::string rest;
                while (input.ReadByte(byte)) rest += static_cast<char>(byte);
                EXPECT_EQ(rest, Digits(length).substr(count));
            }
        }
    }
}

TEST_F(FilesTest, StepBackAtTheStartChangesNothing) {
    std::string path = Path("in.bin");
    WriteFileText(path, "ab");
    InputFile input(path, 4);
    input.StepBack();
    EXPECT_EQ(input.Position(), 0u);
    uint8_t byte = 0;
    ASSERT_TRUE(input.ReadByte(byte));
    EXPECT_EQ(byte, 'a');
}

TEST_F(FilesTest, EmptyInputHasNothingToRead) {
    std::string path = Path("empty");
    WriteFileText(path, "");
    InputFile input(path, 4);
    EXPECT_EQ(input.Size(), 0u);
    uint8_t byte = 0;
    EXPECT_FALSE(input.ReadByte(byte));
    EXPECT_TRUE(input.ReadChunk().empty());
    input.StepBack();
    EXPECT_EQ(input.Position(), 0u);
}

// Anything but a regular file is refused at once: a FIFO without a writer too, which an
// open would wait for.
TEST_F(FilesTest, OpeningWhatCannotBeReadNamesFileAndReason) {
    struct Case { std::string name; std::string reason; };
    fs::create_directory(Path("sub"));
    ASSERT_EQ(mkfifo(Path("fifo.raw").c_str(), 0644), 0);
    ASSERT_EQ(symlink("fifo.raw", Path("to-fifo.raw").c_str()), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    ASSERT_EQ(write(pipeEnds[1], "bytes", 5), 5);  // a pipe with something to read
    const std::string notRegular = "it is not a regular file";
    const Case cases[] = {
        {Path("missing.raw"), "No such file or directory"},
        {Path("sub"), "Is a directory"},
        {Path("fifo.raw"), notRegular},
        {Path("to-fifo.raw"), notRegular},
        {"/dev/fd/" + std::to_string(pipeEnds[0]), notRegular},
        {"/dev/zero", notRegular},
    };
    for (const Case& c : cases) {
        try {
            InputFile input(c.name);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open " + c.name + ": " + c.reason);
        }
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(FilesTest, FailureShowsAControlByteOfTheNameAsItsGlyph) {
    try {
        InputFile input(Path("a\x01" "b"));
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open " + Path("a\u263Ab") + ": No such file or directory");
    }
}

// ---- output ----

TEST_F(FilesTest, OutputAppearsOnlyOnCommit) {
    std::string path = Path("out.raw");
    {
        OutputFile output(path, 4);
        output.Write("hello, ", 7);  // more than a block: part of it is on disk already
        output.WriteByte('w');
        output.WriteZeros(5);
        output.Write("!", 1);
        EXPECT_FALSE(fs::exists(path));
        output.Commit();
    }
    EXPECT_EQ(ReadFileText(path), std::string("hello, w\0\0\0\0\0!", 14));
    EXPECT_EQ(Entries(), Names{"out.raw"});
}

TEST_F(FilesTest, CommittedFileHasTheModeOfANewFile) {
    std::string path = Path("out.raw");
    {
        OutputFile output(path);
        output.WriteByte(1);
        output.Commit();
    }
    mode_t mask = umask(0);
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// The temporary has a short name of its own in the target's directory, so that a target
// name of any length the system takes can be written, up to the longest.
TEST_F(FilesTest, TargetNameMayHaveAnyLengthTheSystemTakes) {
    for (size_t length : {200u, 245u, 255u}) {
        SCOPED_TRACE(length);
        std::string name = std::string(length - 4, 'n') + ".raw";
        {
            OutputFile output(Path(name), 4);
            output.Write("beyond a block", 14);
            Names entries = Entries();
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_TRUE(entries[0].starts_with(".tapirex-")) << entries[0];
            EXPECT_EQ(entries[0].size(), 15u);
            output.Commit();
        }
        EXPECT_EQ(Entries(), Names{name});
        EXPECT_EQ(ReadFileText(Path(name)), "beyond a block");
        fs::remove(Path(name));
    }
}

TEST_F(FilesTest, CommitReplacesAnExistingFile) {
    std::string path = Path("out.raw");
    WriteFileText(path, "an older and longer recording");
    {
        OutputFile output(path);
        output.Write("new", 3);
        EXPECT_EQ(ReadFileText(path), "an older and longer recording");
        output.Commit();
    }
    EXPECT_EQ(ReadFileText(path), "new");
    EXPECT_EQ(Entries(), Names{"out.raw"});
}

TEST_F(FilesTest, ReplacedFileKeepsItsPermissionBits) {
    std::string path = Path("out.raw");
    for (mode_t mode : {0600, 0640, 0751, 0606}) {
        SCOPED_TRACE(mode);
        WriteFileText(path, "old");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        {
            OutputFile output(path);
            output.Write("new", 3);
            output.Commit();
        }
        EXPECT_EQ(ReadFileText(path), "new");
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

// The failure of creating an output for `name`, or an empty text when it was created.
std::string CreateFailure(const std::string& name) {
    try {
        OutputFile output(name);
        return {};
    } catch (const FileError& error) {
        return error.what();
    }
}

// A file that the user may not write is kept: no write permission for them, or (for root
// too) no write bit for anyone.
TEST_F(FilesTest, ReadOnlyTargetIsNotReplaced) {
    struct Case { mode_t mode; bool forRootToo; };
    const Case cases[] = {
        {0444, true},
        {0400, true},
        {0466, false},  // the group and others may write it, its owner may not
    };
    std::string path = Path("out.raw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        WriteFileText(path, "old");
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        std::optional<WithoutDacOverride> modesCount;
        if (!c.forRootToo) {
            modesCount.emplace();
            if (!modesCount->Dropped && geteuid() == 0) continue;  // root may write it
        }
        EXPECT_EQ(CreateFailure(path), "Cannot replace " + path + ": it is read-only");
        modesCount.reset();
        EXPECT_EQ(ReadFileText(path), "old");
        EXPECT_EQ(Entries(), Names{"out.raw"});
    }
}

// A symbolic link stays as it is; the file it leads to is replaced, and the temporary is
// made beside that file. A link that leads nowhere makes the file it names.
TEST_F(FilesTest, LinkedTargetReplacesTheFileTheLinkLeadsTo) {
    fs::create_directory(Path("sub"));
    WriteFileText(Path("sub/real.raw"), "old");
    ASSERT_EQ(chmod(Path("sub/real.raw").c_str(), 0640), 0);
    struct Case { std::string link; std::string leadsTo; std::string file; };
    const Case cases[] = {
        {"link.raw", "sub/real.raw", "sub/real.raw"},
        {"sub/again.raw", "real.raw", "sub/real.raw"},  // relative to the link's directory
        {"chain.raw", "sub/again.raw", "sub/real.raw"},
        {"absolute.raw", Path("sub/real.raw"), "sub/real.raw"},
        {"dangling.raw", "sub/new.raw", "sub/new.raw"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(symlink(c.leadsTo.c_str(), Path(c.link).c_str()), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        {
            OutputFile output(Path(c.link), 4);
            std::string text = "new from " + c.link;
            output.Write(text.data(), text.size());
            EXPECT_EQ(DirEntries(Dir).size(), 5u);  // the links and sub/
            std::set<std::string> beside = DirEntries(Path("sub"));
            EXPECT_TRUE(std::any_of(beside.begin(), beside.end(), [](const std::string& name) {
                return name.starts_with(".tapirex-");
            }));
            output.Commit();
        }
        EXPECT_EQ(fs::read_symlink(Path(c.link)), c.leadsTo);
        EXPECT_EQ(ReadFileText(Path(c.file)), "new from " + c.link);
    }
    EXPECT_EQ(Entries(), (Names{"absolute.raw", "chain.raw", "dangling.raw", "link.raw", "sub"}));
    EXPECT_EQ(DirEntries(Path("sub")), (std::set<std::string>{"again.raw", "new.raw", "real.raw"}));
    struct stat info;
    ASSERT_EQ(stat(Path("sub/real.raw").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, TargetThatIsNoRegularFileIsRefused) {
    fs::create_directory(Path("dir.raw"));
    ASSERT_EQ(mkfifo(Path("fifo.raw").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", Path("null.raw").c_str()), 0);
    ASSERT_EQ(symlink("loop2.raw", Path("loop1.raw").c_str()), 0);
    ASSERT_EQ(symlink("loop1.raw", Path("loop2.raw").c_str()), 0);
    struct Case { const char* name; std::string failure; };
    const Case cases[] = {
        {"dir.raw", "Cannot write " + Path("dir.raw") + ": Is a directory"},
        {"fifo.raw", "Cannot replace " + Path("fifo.raw") + ": it is not a regular file"},
        {"null.raw", "Cannot replace " + Path("null.raw") + ": it is not a regular file"},
        {"loop1.raw", "Cannot write " + Path("loop1.raw") + ": Too many levels of symbolic links"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateFailure(Path(c.name)), c.failure);
    }
    EXPECT_EQ(Entries(), (Names{"dir.raw", "fifo.raw", "loop1.raw", "loop2.raw", "null.raw"}));
}

TEST_F(FilesTest, WithoutCommitNothingChangesAndNoTemporaryStays) {
    std::string fresh = Path("fresh.raw");
    std::string old = Path("old.raw");
    WriteFileText(old, "old");
    {
        OutputFile freshOutput(fresh, 4);
        OutputFile oldOutput(old, 4);
        freshOutput.Write("some bytes beyond one block", 27);
        oldOutput.Write("some bytes beyond one block", 27);
    }
    EXPECT_EQ(Entries(), Names{"old.raw"});
    EXPECT_EQ(ReadFileText(old), "old");
}

TEST_F(FilesTest, CreatingInAMissingDirectoryNamesTheTarget) {
    std::string path = Path("nodir/out.raw");
    try {
        OutputFile output(path);
        ADD_FAILURE() << "created " << path;
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create " + path + ": No such file or directory");
    }
}

// A full disk, as a file size limit: the write fails with EFBIG. Run in a child so that
// the limit cannot touch the test's own output.
TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    struct Case { const char* what; size_t blockSize; };
    const Case cases[] = {
        {"while writing", 1024},       // the failure comes out of Write()
        {"on commit", 256 * 1024},     // everything is still buffered at Commit()
    };
    std::string path = Path("out.raw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileText(path, "old");
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            FileSizeLimit limit(16 * 1024);
            std::string message = limit.Set ? "no failure" : "setrlimit failed";
            try {
                OutputFile output(path, c.blockSize);
                std::vector<uint8_t> data(64 * 1024, 0x55);
                output.Write(data.data(), data.size());
                output.Commit();
            } catch (const FileError& error) {
                message = error.what();
            }
            ssize_t put = write(pipeEnds[1], message.data(), message.size());
            _exit(put == static_cast<ssize_t>(message.size()) ? 0 : 1);
        }
        close(pipeEnds[1]);
        std::string message;
        char buffer[256];
        for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
            message.append(buffer, static_cast<size_t>(got));
        }
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(message, "Cannot write " + path + ": File too large");
        EXPECT_EQ(ReadFileText(path), "old");
        EXPECT_EQ(Entries(), Names{"out.raw"});
    }
}

// ---- names of one file ----

TEST_F(FilesTest, IsSameFileFollowsTheFileNotTheSpelling) {
    std::string a = Path("a.raw");
    std::string b = Path("b.raw");
    std::string link = Path("link.raw");
    WriteFileText(a, "same bytes");
    WriteFileText(b, "same bytes");
    ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
    EXPECT_TRUE(IsSameFile(a, a));
    EXPECT_TRUE(IsSameFile(a, link));
    EXPECT_TRUE(IsSameFile(a, Dir + "/./a.raw"));
    EXPECT_FALSE(IsSameFile(a, b));
    EXPECT_FALSE(IsSameFile(a, Path("missing.raw")));
    EXPECT_FALSE(IsSameFile(Path("missing.raw"), Path("other.raw")));
    // A name that does not exist yet is still the same as itself.
    EXPECT_TRUE(IsSameFile(Path("missing.raw"), Path("missing.raw")));
}

}  // namespace
