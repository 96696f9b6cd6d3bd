#include "basic/numeric_text.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Every finite double is m * 2^e with integers m and e, so its decimal expansion is finite: the
// integer m * 5^-e divided by 10^-e, or the integer m * 2^e when e >= 0. The digits below come
// from that exact value, never from the library's own rounding.

namespace {

constexpr uint32_t kPowersOf5[] = {1,       5,        25,        125,       625,
                                   3125,    15625,    78125,     390625,    1953125,
                                   9765625, 48828125, 244140625, 1220703125};

// The long way, for any double: the whole exact integer in base 10^9, which makes its decimal
// digits free to read; one pass over the limbs per factor 5^13 or 2^31.
class DecimalInteger {
public:
    explicit DecimalInteger(uint64_t value) {
        do {
            limbs_[size_++] = static_cast<uint32_t>(value % kBase);
            value /= kBase;
        } while (value != 0);
    }

    // factor <= 2^31, so limb * factor + carry stays below 2^63.
    void Multiply(uint32_t factor) {
        uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            uint64_t product = uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_[size_++] = static_cast<uint32_t>(carry % kBase);
            carry /= kBase;
        }
    }

    void MultiplyByPowerOf5(int exponent) {
        for (; exponent >= 13; exponent -= 13) Multiply(kPowersOf5[13]);
        if (exponent > 0) Multiply(kPowersOf5[exponent]);
    }

    void MultiplyByPowerOf2(int exponent) {
        for (; exponent >= 31; exponent -= 31) Multiply(uint32_t{1} << 31);
        if (exponent > 0) Multiply(uint32_t{1} << exponent);
    }

    // The number of decimal digits, and the first `count` of them (as '0' past the last digit).
    int LeadingDigits(char* digits, int count) const {
        char top[9];
        int topLength = 0;
        for (uint32_t limb = limbs_[size_ - 1]; limb != 0; limb /= 10) {
            top[topLength++] = char('0' + limb % 10);
        }
        int written = 0;
        while (topLength > 0 && written < count) digits[written++] = top[--topLength];
        for (int i = size_ - 2; i >= 0 && written < count; --i) {
            char limbDigits[9];
            uint32_t limb = limbs_[i];
            for (int k = 8; k >= 0; --k, limb /= 10) limbDigits[k] = char('0' + limb % 10);
            for (int k = 0; k < 9 && written < count; ++k) digits[written++] = limbDigits[k];
        }
        while (written < count) digits[written++] = '0';
        int topDigits = 0;
        for (uint32_t limb = limbs_[size_ - 1]; limb != 0; limb /= 10) ++topDigits;
        return topDigits + 9 * (size_ - 1);
    }

private:
    static constexpr uint64_t kBase = 1000000000;
    // 2^53 * 5^1074 (the smallest subnormal) has 767 digits, 2^1024 has 309.
    static constexpr int kMaxLimbs = 90;
    uint32_t limbs_[kMaxLimbs];  // only the first size_ are in use
    int size_ = 0;
};

constexpr int kSignificantDigits = 18;

// A nonzero magnitude rounded half up to 18 significant digits.
struct SignificantDigits {
    char Digits[kSignificantDigits];
    int Exponent;  // Digits[0] counts 10^Exponent
};

constexpr uint64_t kTenTo18 = 1000000000000000000u;
constexpr uint64_t kTenTo19 = 10000000000000000000u;

// The first 19 digits of m * 2^e below about 10^19 as Q = floor(m * 2^e * 10^s), where s makes
// Q a 19-digit number. That is m * 5^s shifted by s + e bits: a short product in base 2^32 and
// no division by a big number. Returns false when the guess of s misses; the caller then takes
// the long way.
bool ScaledLeadingDigits(uint64_t mantissa, int exponent, uint64_t& leading, int& leadingPlace) {
    int binaryPlace = std::bit_width(mantissa) - 1 + exponent;  // the value lies in [2^p, 2^(p+1))
    int guess = (binaryPlace * 1262611) >> 22;                   // floor(p * log10 2)
    if (guess > 18) return false;
    int scale = 18 - guess;
    // scale is at most 18 + 324 for the smallest subnormal: 2 limbs and one more per pass of 5^13.
    uint32_t limbs[32];
    limbs[0] = static_cast<uint32_t>(mantissa);
    limbs[1] = static_cast<uint32_t>(mantissa >> 32);
    int size = limbs[1] != 0 ? 2 : 1;
    for (int left = scale; left > 0; left -= 13) {
        uint64_t factor = kPowersOf5[left < 13 ? left : 13];
        uint64_t carry = 0;
        for (int i = 0; i < size; ++i) {
            uint64_t product = limbs[i] * factor + carry;
            limbs[i] = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs[size++] = static_cast<uint32_t>(carry);
    }
    // Q is the product times 2^(scale + exponent): read 96 bits of it from bit -(scale + exponent).
    int from = -(scale + exponent);
    int highestBit = 32 * (size - 1) + std::bit_width(limbs[size - 1]) - 1;
    if (highestBit >= from + 96) return false;
    auto limbAt = [&](int i) -> uint64_t { return i >= 0 && i < size ? limbs[i] : 0; };
    uint32_t window[3];
    for (int i = 0; i < 3; ++i) {
        int position = from + 32 * i;
        int word = position >> 5;  // rounds toward minus infinity, also below bit 0
        uint64_t pair = limbAt(word + 1) << 32 | limbAt(word);
        window[i] = static_cast<uint32_t>(pair >> (position & 31));
    }
    uint64_t high = window[2];
    uint64_t low = uint64_t{window[1]} << 32 | window[0];
    leadingPlace = guess;
    while (high != 0 || low >= kTenTo19) {  // a guess too small by one or more: drop a digit
        uint64_t middle = (high % 10) << 32 | low >> 32;
        uint64_t bottom = (middle % 10) << 32 | (low & 0xFFFFFFFFu);
        high /= 10;
        low = (middle / 10) << 32 | bottom / 10;
        ++leadingPlace;
    }
    leading = low;
    return low >= kTenTo18;
}

// The first 19 digits of m * 2^e from its whole exact expansion; any size.
void ExactLeadingDigits(uint64_t mantissa, int exponent, uint64_t& leading, int& leadingPlace) {
    int pointShift = 0;  // the exact value is the integer divided by 10^pointShift
    int fitsIn64 = 64 - std::bit_width(mantissa);
    if (exponent >= 0 && exponent <= fitsIn64) {
        mantissa <<= exponent;
        exponent = 0;
    }
    DecimalInteger integer(mantissa);
    if (exponent > 0) {
        integer.MultiplyByPowerOf2(exponent);
    } else if (exponent < 0) {
        integer.MultiplyByPowerOf5(-exponent);
        pointShift = -exponent;
    }
    char digits[19];
    leadingPlace = integer.LeadingDigits(digits, 19) - 1 - pointShift;
    leading = 0;
    for (char digit : digits) leading = leading * 10 + static_cast<uint64_t>(digit - '0');
}

// Nine digits with leading zeros, in independent steps of two.
void WriteNineDigits(uint32_t value, char* digits) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    digits[0] = char('0' + value / 100000000);
    const uint32_t pairs[4] = {value / 1000000 % 100, value / 10000 % 100, value / 100 % 100,
                               value % 100};
    for (int i = 0; i < 4; ++i) {
        digits[1 + 2 * i] = kPairs[2 * pairs[i]];
        digits[2 + 2 * i] = kPairs[2 * pairs[i] + 1];
    }
}

SignificantDigits RoundedDigits(double magnitude) {
    uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    int biased = static_cast<int>(bits >> 52) & 0x7FF;
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    // Fewer bits, less work: 1, 10 and 0.5 become 1 * 2^0, 5 * 2^1 and 1 * 2^-1.
    int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;

    uint64_t leading;
    SignificantDigits result;
    if (!ScaledLeadingDigits(mantissa, exponent, leading, result.Exponent)) {
        ExactLeadingDigits(mantissa, exponent, leading, result.Exponent);
    }
    // Half up on the exact value: only the 19th digit decides.
    uint64_t rounded = leading / 10 + (leading % 10 >= 5 ? 1 : 0);
    if (rounded == kTenTo18) {  // 999...9 became 1000...0
        rounded /= 10;
        ++result.Exponent;
    }
    WriteNineDigits(static_cast<uint32_t>(rounded / 1000000000), result.Digits);
    WriteNineDigits(static_cast<uint32_t>(rounded % 1000000000), result.Digits + 9);
    return result;
}

std::string ScientificText(const SignificantDigits& value, bool negative) {
    std::string text(1, negative ? '-' : ' ');
    text += value.Digits[0];
    text += '.';
    text.append(value.Digits + 1, kSignificantDigits - 1);
    text += "E+";
    std::string exponent = std::to_string(value.Exponent);
    if (exponent.size() < 4) text.append(4 - exponent.size(), '0');
    return text + exponent;
}

std::string FixedText(const SignificantDigits& value, int decimals, bool negative) {
    // The places 10^top down to 10^-decimals, written straight into the text around the point;
    // places past the 18 digits stay '0'.
    size_t top = value.Exponent > 0 ? static_cast<size_t>(value.Exponent) : 0;
    size_t signLength = negative ? 1 : 0;
    size_t point = signLength + top + 1;
    std::string text(point + (decimals > 0 ? 1 + static_cast<size_t>(decimals) : 0), '0');
    if (negative) text[0] = '-';
    if (decimals > 0) text[point] = '.';
    // Digits[i] counts 10^(Exponent - i): the places 10^Exponent to 10^0 come first, then 10^-1 on.
    int integerDigits = value.Exponent >= 0 ? std::min(value.Exponent + 1, kSignificantDigits) : 0;
    std::copy_n(value.Digits, integerDigits, text.data() + signLength);
    // The first and last places 10^-j that both the text and Digits hold.
    int firstDecimal = value.Exponent >= 0 ? 1 : -value.Exponent;
    int lastDecimal = std::min(decimals, kSignificantDigits - 1 - value.Exponent);
    if (firstDecimal <= lastDecimal) {
        std::copy_n(value.Digits + (value.Exponent + firstDecimal), lastDecimal - firstDecimal + 1,
                    text.data() + point + firstDecimal);
    }
    // The digit of the place 10^-(decimals + 1) decides the rounding.
    int firstDropped = value.Exponent + decimals + 1;
    if (firstDropped >= 0 && firstDropped < kSignificantDigits &&
        value.Digits[firstDropped] >= '5') {
        size_t i = text.size();
        for (; i > signLength; --i) {
            char& digit = text[i - 1];
            if (digit == '.') continue;
            if (digit != '9') break;
            digit = '0';
        }
        if (i > signLength) {
            ++text[i - 1];
        } else {
            text.insert(signLength, 1, '1');  // 99.9 became 100.0
        }
    }
    return text;
}

std::string UnpaddedText(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    if (value == 0) {
        return decimals == 0 ? "0" : "0." + std::string(static_cast<size_t>(decimals), '0');
    }
    bool negative = value < 0;
    SignificantDigits digits = RoundedDigits(std::fabs(value));
    return digits.Exponent >= 36 ? ScientificText(digits, negative)
                                 : FixedText(digits, decimals, negative);
}

}  // namespace

std::string WordToOctal(uint16_t value) {
    char digits[6];
    int length = 0;
    do {
        digits[length++] = char('0' + (value & 7));
        value = static_cast<uint16_t>(value >> 3);
    } while (value != 0);
    std::string text;
    while (length > 0) text += digits[--length];
    return text;
}

float MbfSingleToReal(const uint8_t bytes[4]) {
    uint32_t exponent = bytes[3];
    if (exponent == 0) return 0.0f;
    uint32_t fraction = bytes[0] | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2] & 0x7Fu} << 16;
    bool negative = (bytes[2] & 0x80) != 0;
    if (exponent < 3) {
        // Below 2^-126 the exponent has no IEEE encoding of its own; take the nearest single, a
        // subnormal (or 2^-126 itself for the largest fractions of exponent 2).
        int scale = static_cast<int>(exponent) - 129 - 23;
        double exact = std::ldexp(static_cast<double>(fraction | 0x800000u), scale);
        float magnitude = static_cast<float>(exact);
        return negative ? -magnitude : magnitude;
    }
    uint32_t bits = (negative ? uint32_t{1} << 31 : 0) | (exponent - 2) << 23 | fraction;
    return std::bit_cast<float>(bits);
}

double MbfDoubleToReal(const uint8_t bytes[8]) {
    if (bytes[7] == 0) return 0.0;
    uint64_t fraction = 0;
    for (int i = 6; i >= 0; --i) fraction = fraction << 8 | bytes[i];
    fraction &= (uint64_t{1} << 55) - 1;
    uint64_t sign = bytes[6] >> 7;
    uint64_t exponent = uint64_t{bytes[7]} + 894;
    // The three lowest bits do not fit and are dropped, not rounded.
    uint64_t bits = sign << 63 | exponent << 52 | fraction >> 3;
    return std::bit_cast<double>(bits);
}

std::string RealToText(double value, int width, int decimals) {
    std::string text = UnpaddedText(value, decimals < 0 ? 0 : decimals);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string SingleConstantText(float value) {
    if (value - std::trunc(value) == 0.0f) return RealToText(value, 0, 0) + "!";
    return RealToText(value, 0, 7);
}

std::string DoubleConstantText(double value) { return RealToText(value, 0, 16); }
