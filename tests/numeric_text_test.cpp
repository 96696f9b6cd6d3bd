#include "basic/numeric_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// An exact decimal expansion built the slow, obvious way: the binary significand as a digit
// string, doubled or halved once per power of two.
struct ExactDecimal {
    std::string Integer;   // no leading zeros, "0" below 1
    std::string Fraction;  // every digit of the finite fraction, no trailing zeros
};

void DoubleDigits(std::string& digits) {
    int carry = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        int d = (digits[i] - '0') * 2 + carry;
        digits[i] = char('0' + d % 10);
        carry = d / 10;
    }
    if (carry) digits.insert(digits.begin(), char('0' + carry));
}

void HalveDigits(ExactDecimal& value) {
    std::string all = value.Integer + value.Fraction;
    std::string half;
    int remainder = 0;
    for (char c : all) {
        int d = remainder * 10 + (c - '0');
        half += char('0' + d / 2);
        remainder = d % 2;
    }
    if (remainder) half += '5';
    size_t integerLength = value.Integer.size();
    value.Integer = half.substr(0, integerLength);
    value.Fraction = half.substr(integerLength);
    size_t nonzero = value.Integer.find_first_not_of('0');
    value.Integer = nonzero == std::string::npos ? "0" : value.Integer.substr(nonzero);
}

ExactDecimal Expand(double magnitude) {
    int exponent = 0;
    double fraction = std::frexp(magnitude, &exponent);
    auto significand = static_cast<unsigned long long>(std::ldexp(fraction, 53));
    exponent -= 53;
    ExactDecimal value{std::to_string(significand), ""};
    for (; exponent > 0; --exponent) DoubleDigits(value.Integer);
    for (; exponent < 0; ++exponent) HalveDigits(value);
    return value;
}

// Adds one to a digit string; may make it one digit longer.
std::string PlusOne(std::string digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// The listing's text of a value from the exact expansion: 18 significant digits half up, then
// half up to the decimals, or the scientific form from 1E36 up.
std::string ReferenceText(double value, int decimals) {
    bool negative = std::signbit(value) && value != 0;
    if (value == 0) return decimals == 0 ? "0" : "0." + std::string(decimals, '0');
    ExactDecimal exact = Expand(std::fabs(value));
    std::string all = exact.Integer + exact.Fraction;
    size_t first = all.find_first_not_of('0');
    std::string significant = all.substr(first);
    // `significant` times 10^scale is the value.
    int scale = -static_cast<int>(exact.Fraction.size());
    if (significant.size() > 18) {
        bool up = significant[18] >= '5';
        scale += static_cast<int>(significant.size()) - 18;
        significant.resize(18);
        if (up) significant = PlusOne(significant);
    }
    int leadingPlace = scale + static_cast<int>(significant.size()) - 1;
    if (leadingPlace >= 36) {
        std::string digits = significant + std::string(18, '0');
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "%04d", leadingPlace);
        return std::string(negative ? "-" : " ") + digits[0] + "." + digits.substr(1, 17) + "E+" +
               exponent;
    }
    // Scale to an integer count of 10^-decimals.
    std::string units;
    int shift = scale + decimals;
    if (shift >= 0) {
        units = significant + std::string(shift, '0');
    } else {
        int keep = static_cast<int>(significant.size()) + shift;
        char next = keep >= 0 ? significant[keep] : '0';
        units = keep > 0 ? significant.substr(0, keep) : "0";
        if (next >= '5') units = PlusOne(units);
    }
    size_t nonzero = units.find_first_not_of('0');
    units = nonzero == std::string::npos ? "0" : units.substr(nonzero);
    if (units.size() < static_cast<size_t>(decimals) + 1) {
        units.insert(0, decimals + 1 - units.size(), '0');
    }
    std::string text = negative ? "-" : "";
    text += units.substr(0, units.size() - decimals);
    if (decimals > 0) {
        text += '.';
        text += units.substr(units.size() - decimals);
    }
    return text;
}

bool IsWhole(float value) { return Expand(std::fabs(value)).Fraction.empty(); }

std::vector<uint8_t> Bytes(std::initializer_list<int> list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(NumericText, WordToOctal) {
    EXPECT_EQ(WordToOctal(0), "0");
    EXPECT_EQ(WordToOctal(8), "10");
    EXPECT_EQ(WordToOctal(511), "777");
    EXPECT_EQ(WordToOctal(65535), "177777");
}

TEST(NumericText, SinglePayloads) {
    struct Case { std::vector<uint8_t> payload; const char* text; };
    const Case cases[] = {
        {Bytes({0x00, 0x00, 0x00, 0x81}), "1!"},
        {Bytes({0x00, 0x00, 0x20, 0x84}), "10!"},
        {Bytes({0x00, 0x00, 0x80, 0x81}), "-1!"},
        {Bytes({0x00, 0x00, 0x00, 0x00}), "0!"},
        {Bytes({0xFF, 0xFF, 0xFF, 0x00}), "0!"},  // exponent 0 is zero whatever the rest holds
        {Bytes({0x00, 0x00, 0x00, 0x80}), "0.5000000"},
        {Bytes({0xDB, 0x0F, 0x49, 0x82}), "3.1415927"},
        {Bytes({0xCD, 0xCC, 0x4C, 0x7D}), "0.1000000"},
        {Bytes({0x6F, 0x12, 0x03, 0x77}), "0.0010000"},
        {Bytes({0x5A, 0x20, 0x71, 0x91}), "123456.7031250"},
        {Bytes({0xF9, 0x02, 0x15, 0xA2}), "10000000000!"},
        {Bytes({0xEC, 0x78, 0x2D, 0xC3}), "100000002004087734000!"},
        // The largest single and the two around 1E36.
        {Bytes({0xFF, 0xFF, 0x7F, 0xFF}), " 1.70141173319264430E+0038!"},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "-1.70141173319264430E+0038!"},
        {Bytes({0xCE, 0x97, 0x40, 0xF8}), "999999961690316245000000000000000000!"},
        {Bytes({0xCF, 0x97, 0x40, 0xF8}), " 1.00000004091847876E+0036!"},
        // Below the normal IEEE range: subnormals, which have fractional digits only far out.
        {Bytes({0x00, 0x00, 0x00, 0x01}), "0.0000000"},
        {Bytes({0xFF, 0xFF, 0xFF, 0x02}), "-0.0000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SingleConstantText(MbfSingleToReal(c.payload.data())), c.text)
            << int(c.payload[3]);
    }
}

TEST(NumericText, DoublePayloads) {
    struct Case { std::vector<uint8_t> payload; const char* text; };
    const Case cases[] = {
        {Bytes({0, 0, 0, 0, 0, 0, 0x00, 0x81}), "1.0000000000000000"},
        {Bytes({0, 0, 0, 0, 0, 0, 0x48, 0x87}), "100.0000000000000000"},
        {Bytes({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x4C, 0x7D}), "0.1000000000000000"},
        {Bytes({0, 0, 0, 0, 0, 0, 0, 0}), "0.0000000000000000"},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}), "0.0000000000000000"},
        // Exactly 10.00000762939453125: the tie at the 19th digit goes up.
        {Bytes({0, 0, 0, 0, 0x08, 0x00, 0x20, 0x84}), "10.0000076293945313"},
        // 1.000000000000007549...: 18 digits give ...755, which then rounds to ...76.
        {Bytes({0x10, 0x01, 0, 0, 0, 0, 0x00, 0x81}), "1.0000000000000076"},
        {Bytes({0, 0, 0, 0, 0, 0, 0x80, 0x81}), "-1.0000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DoubleConstantText(MbfDoubleToReal(c.payload.data())), c.text);
    }
}

TEST(NumericText, SingleFollowsTheFormulaForEveryExponent) {
    const uint32_t fractions[] = {0,        1,        2,        0x7FFFFF, 0x400000,
                                  0x123456, 0x555555, 0x000F00, 0x7FFFFE};
    for (int exponent = 3; exponent <= 255; ++exponent) {
        for (uint32_t fraction : fractions) {
            for (int sign = 0; sign < 2; ++sign) {
                uint8_t payload[4] = {uint8_t(fraction), uint8_t(fraction >> 8),
                                      uint8_t((fraction >> 16) | (sign << 7)), uint8_t(exponent)};
                double expected =
                    std::ldexp(1.0 + fraction / 8388608.0, exponent - 129) * (sign ? -1 : 1);
                EXPECT_EQ(static_cast<double>(MbfSingleToReal(payload)), expected)
                    << exponent << " " << fraction << " " << sign;
            }
        }
    }
}

TEST(NumericText, SingleBelowTheNormalRangeIsTheNearestValue) {
    for (int exponent = 1; exponent <= 2; ++exponent) {
        for (uint32_t fraction : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x2AAAAAu}) {
            for (int sign = 0; sign < 2; ++sign) {
                uint8_t payload[4] = {uint8_t(fraction), uint8_t(fraction >> 8),
                                      uint8_t((fraction >> 16) | (sign << 7)), uint8_t(exponent)};
                float result = MbfSingleToReal(payload);
                double exact =
                    std::ldexp(1.0 + fraction / 8388608.0, exponent - 129) * (sign ? -1 : 1);
                // The largest fraction of exponent 2 is half a step below 2^-126 and rounds to it.
                EXPECT_TRUE(std::fpclassify(result) == FP_SUBNORMAL ||
                            std::fabs(result) == std::numeric_limits<float>::min());
                EXPECT_EQ(result, static_cast<float>(exact));
                // The nearest: no neighbour is closer.
                float up = std::nextafter(result, 1.0f), down = std::nextafter(result, -1.0f);
                EXPECT_LE(std::fabs(result - exact), std::fabs(up - exact));
                EXPECT_LE(std::fabs(result - exact), std::fabs(down - exact));
                EXPECT_EQ(SingleConstantText(result), sign ? "-0.0000000" : "0.0000000");
            }
        }
    }
}

TEST(NumericText, DoubleDropsTheThreeLowestBits) {
    std::mt19937_64 random(7);
    for (int exponent = 1; exponent <= 255; ++exponent) {
        for (int trial = 0; trial < 8; ++trial) {
            uint64_t fraction = random() & ((uint64_t{1} << 55) - 1);
            int sign = trial & 1;
            uint8_t payload[8];
            for (int i = 0; i < 7; ++i) payload[i] = uint8_t(fraction >> (8 * i));
            payload[6] = uint8_t((payload[6] & 0x7F) | (sign << 7));
            payload[7] = uint8_t(exponent);
            double result = MbfDoubleToReal(payload);
            double truncated =
                std::ldexp(1.0 + std::ldexp(double(fraction >> 3), -52), exponent - 129);
            EXPECT_EQ(result, sign ? -truncated : truncated) << exponent;
            for (int low = 0; low < 8; ++low) {
                uint8_t other[8];
                std::memcpy(other, payload, 8);
                other[0] = uint8_t((other[0] & 0xF8) | low);
                EXPECT_EQ(MbfDoubleToReal(other), result);
            }
            if (std::numeric_limits<long double>::digits >= 56) {
                // Toward zero: never above the exact value, and less than one unit below it.
                long double exact = std::ldexp(
                    1.0L + std::ldexp(static_cast<long double>(fraction), -55), exponent - 129);
                long double magnitude = std::fabs(static_cast<long double>(result));
                EXPECT_LE(magnitude, exact);
                EXPECT_LT(exact - magnitude, std::ldexp(1.0L, exponent - 129 - 52));
            }
        }
    }
}

TEST(NumericText, RealToTextPlainCases) {
    struct Case { double value; int width; int decimals; const char* text; };
    const Case cases[] = {
        {3, 0, 0, "3"},
        {1.5, 0, 7, "1.5000000"},
        {-0.25, 0, 7, "-0.2500000"},
        {3, 5, 0, "    3"},
        {-1.5, 8, 2, "   -1.50"},
        {123.25, 2, 1, "123.3"},  // wider than asked: the whole text
        {0, 0, 0, "0"},
        {0, 0, 3, "0.000"},
        {-0.0, 0, 2, "0.00"},
        {0.5, 0, 0, "1"},
        {2.5, 0, 0, "3"},
        {-2.5, 0, 0, "-3"},
        {0.04, 0, 1, "0.0"},
        {-0.04, 0, 1, "-0.0"},  // a negative value keeps its sign even when its digits vanish
        {9.9999999999, 0, 7, "10.0000000"},
        {0.99999999, 0, 7, "1.0000000"},
        {-99.99999996, 0, 7, "-100.0000000"},
        {9.99999995, 0, 7, "9.9999999"},  // the double lies below the tie
        {1 - 0x1p-53, 0, 16, "0.9999999999999999"},  // 0.999999999999999889 up at the 17th place
        // The rounding to 18 digits makes a tie at 7 decimals that the exact value lies below.
        {0.19812225, 0, 7, "0.1981223"},
        {8.865e-05, 0, 7, "0.0000887"},
        {1.51794045, 0, 7, "1.5179405"},
        // Places past the 18 significant digits are zeros.
        {123456789012345683968.0, 0, 2, "123456789012345684000.00"},
        // Around 1E36: the nearest double is above it, the one before is not.
        {1e36, 0, 16, " 1.00000000000000004E+0036"},
        {-1e36, 30, 0, "    -1.00000000000000004E+0036"},
        {999999999999999894846684784341549056.0, 0, 1, "999999999999999895000000000000000000.0"},
        {1.7976931348623157e308, 0, 7, " 1.79769313486231571E+0308"},
        {5e-324, 0, 16, "0.0000000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RealToText(c.value, c.width, c.decimals), c.text) << c.value << " " << c.decimals;
    }
}

TEST(NumericText, RealToTextMatchesTheExactExpansion) {
    std::mt19937_64 random(20240601);
    auto check = [](double value, int decimals) {
        ASSERT_EQ(RealToText(value, 0, decimals), ReferenceText(value, decimals))
            << std::hexfloat << value;
    };
    // Doubles over the range an MBF payload can hold, with every bit pattern of the significand.
    for (int i = 0; i < 3000; ++i) {
        uint64_t bits = random();
        int exponent = 1023 - 129 + static_cast<int>(random() % 256);
        bits = (bits & 0x800FFFFFFFFFFFFFull) | uint64_t(exponent) << 52;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        check(value, 16);
        check(value, 7);
    }
    // Singles, including the subnormals.
    for (int i = 0; i < 3000; ++i) {
        auto bits = static_cast<uint32_t>(random());
        if ((bits & 0x7F800000u) == 0x7F800000u) continue;  // no infinities or NaNs
        float value;
        std::memcpy(&value, &bits, sizeof value);
        check(value, 7);
        check(value, 0);
    }
    // Short decimals ending in 5: their doubles sit next to ties at 7 and 16 places.
    for (int i = 0; i < 3000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        text += std::to_string(random() % 100000000 / (random() % 2 ? 1 : 100000000)) + ".";
        for (int digits = static_cast<int>(random() % 17); digits > 0; --digits) {
            text += char('0' + random() % 10);
        }
        text += '5';
        double value = std::strtod(text.c_str(), nullptr);
        check(value, 7);
        check(value, 16);
    }
    // The extremes of the whole double range.
    const double extremes[] = {5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                               1e300,  1e-300,                  -3e-310};
    for (double value : extremes) {
        check(value, 16);
    }
}

// The build without 128-bit integers (i686) computes in two 64-bit halves: the same text
// for every value, over the whole double range, at every number of decimals the steps use
// and at others that take the other ways through the arithmetic.
TEST(NumericText, HalvesGiveTheTextOfTheBuiltIn128Bits) {
    std::mt19937_64 random(1515);
    auto check = [](double value, int decimals) {
        ASSERT_EQ(RealToTextInHalves(value, decimals), RealToText(value, 0, decimals))
            << std::hexfloat << value << " " << decimals;
    };
    for (int i = 0; i < 100000; ++i) {
        uint64_t bits = random();
        if (i % 2) {  // half of them where the short ways work: magnitudes 1E-30 to 1E38
            int exponent = 1023 - 100 + static_cast<int>(random() % 227);
            bits = (bits & 0x800FFFFFFFFFFFFFull) | uint64_t(exponent) << 52;
        }
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        check(value, 16);
        check(value, 7);
        check(value, 0);
        check(value, static_cast<int>(random() % 40));
    }
    // Powers of ten and their neighbours, where a first guess of the digits is one off.
    for (int exponent = -40; exponent <= 40; ++exponent) {
        double power = std::pow(10.0, exponent);
        for (double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300)}) {
            for (int decimals : {0, 7, 16, 27, 28}) check(value, decimals);
        }
    }
}

TEST(NumericText, SingleWholeOrFractional) {
    std::mt19937 random(99);
    for (int i = 0; i < 2000; ++i) {
        // Magnitudes from 1 to 2^39: whole and fractional ones, also above 2^24 with both signs.
        uint8_t payload[4] = {uint8_t(random()), uint8_t(random()), uint8_t(random()),
                              uint8_t(129 + random() % 40)};
        float value = MbfSingleToReal(payload);
        std::string expected =
            IsWhole(value) ? ReferenceText(value, 0) + "!" : ReferenceText(value, 7);
        EXPECT_EQ(SingleConstantText(value), expected);
    }
}
