#include "core/temporaries.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/files.h"
#include "test_support.h"

namespace {

using Names = std::vector<std::string>;

class TemporariesTest : public TempDirTest {};

// What a signal handler removes is exactly the names entered and not left again.
TEST_F(TemporariesTest, RemovesTheEnteredNamesThatAreStillOpen) {
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"}) WriteFileText(Path(name), "x");
    int a = EnterTemporary(Path("a.tmp").c_str());
    int b = EnterTemporary(Path("b.tmp").c_str());
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(a, b);
    LeaveTemporary(a);
    RemoveOpenTemporaries();
    EXPECT_EQ(Entries(), (Names{"a.tmp", "c.tmp"}));
    LeaveTemporary(b);
    LeaveTemporary(-1);  // a file that had no room in the list
}

TEST_F(TemporariesTest, FullListOrOverlongNameHasNoSlot) {
    std::vector<int> slots;
    for (int slot; (slot = EnterTemporary(Path("never-made").c_str())) >= 0;) {
        slots.push_back(slot);
        ASSERT_LT(slots.size(), 1000u) << "the list has no end";
    }
    EXPECT_FALSE(slots.empty());
    for (int slot : slots) LeaveTemporary(slot);
    EXPECT_EQ(EnterTemporary(std::string(kTemporaryNameRoom, 'n').c_str()), -1);
    int again = EnterTemporary(Path("never-made").c_str());
    EXPECT_GE(again, 0);
    LeaveTemporary(again);
}

// An output file is in the list while it is open, and leaves it when committed or
// discarded: one after the other, more of them than the list has room for.
TEST_F(TemporariesTest, OutputFileIsInTheListWhileOpen) {
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        std::string name = Path("out" + std::to_string(i) + ".raw");
        {
            OutputFile kept(name);
            kept.Write("kept", 4);
            kept.Commit();
        }
        {
            OutputFile dropped(Path("dropped.raw"));
            dropped.Write("dropped", 7);
            ASSERT_EQ(Entries().size(), size_t(i + 2));  // the outputs so far, a temporary
            RemoveOpenTemporaries();  // as an ending signal would
            EXPECT_EQ(Entries().size(), size_t(i + 1));
        }
        EXPECT_EQ(ReadFileText(name), "kept");
    }
}

}  // namespace
