// Texts joined into one with a separator between each two.
#include "core/joined_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(JoinedText, TheSeparatorStandsBetweenTheParts) {
    struct Case {
        std::vector<std::string> Parts;
        std::string Between;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {{}, ", ", ""},
        {{"A.wav"}, ", ", "A.wav"},
        {{"A.wav", "B.wav", "C.wav"}, ", ", "A.wav, B.wav, C.wav"},
        {{"01-GAME.CAS", "01-GAME.BAS"}, " and ", "01-GAME.CAS and 01-GAME.BAS"},
        {{"", "B"}, ", ", "B"},  // nothing before the first part that shows
    };
    for (const Case& c : cases) EXPECT_EQ(Joined(c.Parts, c.Between), c.Text);
}

}  // namespace
