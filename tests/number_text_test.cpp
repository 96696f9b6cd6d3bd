// FixedText: the digits and the point of a number in the log, also where the process's
// numeric locale writes a comma.
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "process_runner.h"
#include "russian_locale.h"
#include "test_support.h"

namespace {

struct TFixedCase {
    double Value;
    int Decimals;
    const char* Text;
};

constexpr TFixedCase kFixedCases[] = {
    {17.13, 2, "17.13"}, {0, 2, "0.00"},     {11.765, 1, "11.8"}, {-3.25, 1, "-3.2"},
    {2.5, 0, "2"},       {1e6, 1, "1000000.0"}, {NAN, 2, "0.00"},  {INFINITY, 3, "0.000"},
};

void ExpectFixedCases() {
    for (const TFixedCase& c : kFixedCases) {
        EXPECT_EQ(FixedText(c.Value, c.Decimals), c.Text) << c.Value << ", " << c.Decimals;
    }
}

TEST(FixedTextTest, DigitsAfterThePoint) { ExpectFixedCases(); }

class FixedTextLocaleTest : public TempDirTest {};

// A program that took LC_NUMERIC from a Russian environment still gets "17.13".
TEST_F(FixedTextLocaleTest, ThePointStaysUnderARussianNumericLocale) {
    const std::string locales = MakeRussianLocale(Dir);
    if (locales.empty()) GTEST_SKIP() << "localedef cannot make ru_RU.UTF-8 here";
    setenv("LOCPATH", locales.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    ExpectFixedCases();
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

}  // namespace
