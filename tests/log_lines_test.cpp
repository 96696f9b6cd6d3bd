#include "core/log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

TEST(LogLines, LinePrefixes) {
    EXPECT_EQ(BulletLine("Signed"), "|31|\u25A0 Signed");
    EXPECT_EQ(FailureLine("Cannot open X"), "|28|\u25A0 Cannot open X");
    EXPECT_EQ(WarningLine("2 damaged frames"), "|30|\u25A0 2 damaged frames");
    EXPECT_TRUE(IsFailureLine(FailureLine("x")));
    EXPECT_FALSE(IsFailureLine(BulletLine("x")));
    EXPECT_FALSE(IsFailureLine(WarningLine("x")));
    EXPECT_FALSE(IsFailureLine("x |28|\u25A0 not at the start"));
    EXPECT_TRUE(IsWarningLine(WarningLine("x")));
    EXPECT_FALSE(IsWarningLine(FailureLine("x")));
    EXPECT_FALSE(IsWarningLine(BulletLine("x")));
    // The text is plain: its bars are doubled, and a final one is followed by the marker.
    EXPECT_EQ(BulletLine("a|28|b"), "|31|\u25A0 a||28||b");
    EXPECT_EQ(FailureLine("Cannot open x|"), "|28|\u25A0 Cannot open x|||28|");
}

// A text too long for the log window's 75 columns of text goes on in further lines, broken
// after a blank, each one indented under the first one's text.
TEST(LogLines, BulletLinesFitTheLogWindow) {
    const std::string a74(74, 'a'), b10(10, 'b');
    const std::string cyrillic = Repeat("Ж", 75);
    struct Case { const char* what; std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"short", "Signed", {"|31|\u25A0 Signed"}},
        {"empty", "", {"|31|\u25A0 "}},
        {"75 characters", a74 + "x", {"|31|\u25A0 " + a74 + "x"}},
        {"76, broken at the blank", a74 + " " + b10,
         {"|31|\u25A0 " + a74, "|31|  " + b10}},
        {"a blank right after the 75th", a74 + "x " + b10,
         {"|31|\u25A0 " + a74 + "x", "|31|  " + b10}},
        {"blanks at the break go", "one " + a74 + "   two",
         {"|31|\u25A0 one", "|31|  " + a74, "|31|  two"}},
        {"a word longer than a line stays whole", std::string(90, 'p') + " end",
         {"|31|\u25A0 " + std::string(90, 'p'), "|31|  end"}},
        {"no blank at all", std::string(90, 'p'), {"|31|\u25A0 " + std::string(90, 'p')}},
        {"characters, not bytes", cyrillic, {"|31|\u25A0 " + cyrillic}},
        {"bars stay plain in each line", a74 + " a|b |",
         {"|31|\u25A0 " + a74, "|31|  a||b |||31|"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BulletLines(c.text), c.lines) << c.what;
    }
}

}  // namespace
