// The names unpack gives a tape's files: a name used twice gets _2, _3, ..., in any letter
// case, and a tape of thousands of files of one name is named at once.
#include <gtest/gtest.h>

#include <chrono>

#include "container/unpack_names.h"
#include "container_support.h"

namespace {

using Plan = std::vector<std::vector<std::string>>;

TEST(UnpackNames, ANameUsedAgainGetsTheFirstFreeNumber) {
    TapeContents tape;
    for (auto [kind, name] : std::vector<std::pair<TapeFileKind, std::string>>{
             {TapeFileKind::Text, "A     "},
             {TapeFileKind::Text, "a     "},     // the same name in another case
             {TapeFileKind::Basic, "A     "},    // another kind: A.CAS and A.BAS are free
             {TapeFileKind::Text, "A_3   "},     // takes the number the next A would get
             {TapeFileKind::Text, "A     "},
             {TapeFileKind::Basic, "A     "},
             {TapeFileKind::Binary, "A     "},
             {TapeFileKind::Text, "A     "}}) {
        tape.Files.push_back(MakeFile(kind, name, Bytes("x")));
    }
    EXPECT_EQ(PlanUnpackNames(tape, "out/"),
              (Plan{{"out/A.TXT"}, {"out/a_2.TXT"}, {"out/A.CAS", "out/A.BAS"}, {"out/A_3.TXT"},
                    {"out/A_4.TXT"}, {"out/A_2.CAS", "out/A_2.BAS"}, {"out/A.BIN"},
                    {"out/A_5.TXT"}}));
}

TEST(UnpackNames, SixteenThousandFilesOfOneNameAreNamedInLinearTime) {
    // A 288 KB .tsx holds as many.
    constexpr size_t kFiles = 16000;
    TapeContents tape;
    tape.Files.assign(kFiles, MakeFile(TapeFileKind::Text, "SAME  ", Bytes("x")));
    const auto start = std::chrono::steady_clock::now();
    const Plan plan = PlanUnpackNames(tape, "");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 1.0);
    ASSERT_EQ(plan.size(), kFiles);
    EXPECT_EQ(plan[0], std::vector<std::string>{"SAME.TXT"});
    EXPECT_EQ(plan[1], std::vector<std::string>{"SAME_2.TXT"});
    EXPECT_EQ(plan[kFiles - 1], std::vector<std::string>{"SAME_16000.TXT"});
}

}  // namespace
