// What a library prints to stderr is caught around its calls, and stderr comes back after
// each, also when the call throws.
#include "audio/caught_stderr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

// The file that stderr is, by device and inode.
std::pair<dev_t, ino_t> StderrFile() {
    struct stat info {};
    // The descriptor number stays the same when stderr is redirected, so only the device and inode
    // show which file is behind it.
    fstat(STDERR_FILENO, &info);
    return {info.st_dev, info.st_ino};
}

TEST(CaughtStderr, CountsTheLinesAndNamesTheFirstError) {
    const auto before = StderrFile();
    CaughtStderr caught;
    int result = caught.Around([] {
        std::fputs("Note: Illegal Audio-MPEG-Header 0x4420823c at offset 73351.\n", stderr);
        std::fputs("[src/libmpg123/layer3.c:INT123_do_layer3():1844] error: dequantization "
                   "failed!\n",
                   stderr);
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(StderrFile(), before);
    // The count runs on over calls until Restart: two lines from the first call and two from this
    // one make 4, the last counted though no newline ends it.
    caught.Around([] { std::fputs("Note: Trying to resync...\nunended", stderr); });
    EXPECT_EQ(caught.Lines(), 4u);
    // The error wins over the note printed before it, and its text starts after "error: ", without
    // the bracketed source place.
    EXPECT_EQ(caught.FirstComplaint(), "dequantization failed!");
    caught.Restart();
    EXPECT_EQ(caught.Lines(), 0u);
    caught.Around([] { std::fputs("Note: Skipped 1024 bytes in input.\n", stderr); });
    EXPECT_EQ(caught.Lines(), 1u);
    // With no error since Restart, the first note is given instead, without its "Note: ".
    EXPECT_EQ(caught.FirstComplaint(), "Skipped 1024 bytes in input.");
}

TEST(CaughtStderr, StderrComesBackWhenTheCallThrows) {
    const auto before = StderrFile();
    CaughtStderr caught;
    EXPECT_THROW(caught.Around([]() -> int {
        std::fputs("error: lost\n", stderr);
        throw std::runtime_error("out");
    }),
                 std::runtime_error);
    EXPECT_EQ(StderrFile(), before);
    // What was printed before the throw is still counted and kept.
    EXPECT_EQ(caught.Lines(), 1u);
    EXPECT_EQ(caught.FirstComplaint(), "lost");
}

}  // namespace
