#include "core/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

TEST_F(FilesTest, OpeningWhatCannotBeReadNamesFileAndReason) {
    struct Case { std::string name; std::string reason; };
    fs::create_directory(Path("sub"));
    const Case cases[] = {
        {Path("missing.raw"), "No such file or directory"},
        {Path("sub"), "Is a directory"},
    };
    for (const Case& c : cases) {
        try {
            InputFile input(c.name);
            ADD_FAILURE() << "opened " << c.name;
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open " + c.name + ": " + c.reason);
        }
    }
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
