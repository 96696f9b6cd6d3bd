#include "basic/numeric_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "basic/wide_integer.h"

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

// The short ways below take 128-bit integers: the compiler's own where it has them, else
// PortableUint128 in 64-bit halves (i686). Both give the same digits; the tests compare them.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeUint128;

constexpr int BitWidth(NativeUint128 value) {
    auto high = static_cast<uint64_t>(value >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<uint64_t>(value));
}
#else
using NativeUint128 = PortableUint128;
#endif

// base^0, base^1, ... up to the last power below 2^128.
template <class Uint128, size_t Count>
constexpr std::array<Uint128, Count> PowersOf(unsigned base) {
    std::array<Uint128, Count> powers{};
    Uint128 power = 1;
    for (Uint128& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}
template <class Uint128>
constexpr auto kWidePowersOf5 = PowersOf<Uint128, 56>(5);
template <class Uint128>
constexpr auto kWidePowersOf10 = PowersOf<Uint128, 39>(10);

constexpr size_t kWidePowerCount = 56;
constexpr std::array<uint8_t, kWidePowerCount> kWidePowerOf5Bits = [] {
    std::array<uint8_t, kWidePowerCount> bits{};
    for (size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<uint8_t>(BitWidth(kWidePowersOf5<PortableUint128>[i]));
    }
    return bits;
}();

constexpr auto kPowersOf10 = PowersOf<uint64_t, 20>(10);

uint64_t PowerOf10(int exponent) {  // up to 10^19
    return kPowersOf10[static_cast<size_t>(exponent)];
}

// Q = floor(m * 2^e * 10^s) in 128-bit steps, for most magnitudes: m * 5^s shifted by s + e
// bits, or for a negative s the whole number m * 2^e divided by 10^-s. Returns false when a
// step does not fit.
template <class Uint128>
bool WideScaled(uint64_t mantissa, int exponent, int scale, Uint128& scaled) {
    constexpr auto& powersOf5 = kWidePowersOf5<Uint128>;
    constexpr auto& powersOf10 = kWidePowersOf10<Uint128>;
    if (scale < 0) {
        if (exponent < 0 || -scale >= static_cast<int>(powersOf10.size()) ||
            std::bit_width(mantissa) + exponent > 128) {
            return false;
        }
        scaled = (Uint128{mantissa} << exponent) / powersOf10[static_cast<size_t>(-scale)];
        return true;
    }
    if (scale >= static_cast<int>(powersOf5.size()) ||
        std::bit_width(mantissa) + kWidePowerOf5Bits[static_cast<size_t>(scale)] > 128) {
        return false;
    }
    Uint128 product = powersOf5[static_cast<size_t>(scale)] * mantissa;
    int shift = scale + exponent;
    if (shift < 0) {
        scaled = -shift < 128 ? product >> -shift : Uint128{0};
    } else if (BitWidth(product) + shift <= 128) {
        scaled = product << shift;
    } else {
        return false;
    }
    return true;
}

// The long ways, kept out of line so that the 128-bit one stays small.
[[gnu::noinline]] void LongLeadingDigits(uint64_t mantissa, int exponent, uint64_t& leading,
                                         int& leadingPlace) {
    if (!ScaledLeadingDigits(mantissa, exponent, leading, leadingPlace)) {
        ExactLeadingDigits(mantissa, exponent, leading, leadingPlace);
    }
}

// The first 19 digits of m * 2^e, truncated, and the place of the first: in 128 bits when it
// can, else one of the long ways.
template <class Uint128>
void LeadingDigits(uint64_t mantissa, int exponent, uint64_t& leading, int& leadingPlace) {
    int binaryPlace = std::bit_width(mantissa) - 1 + exponent;  // the value lies in [2^p, 2^(p+1))
    int guess = (binaryPlace * 1262611) >> 22;                   // floor(p * log10 2), or one off
    Uint128 scaled;
    if (WideScaled(mantissa, exponent, 18 - guess, scaled)) {
        if (scaled >= kTenTo19) {  // the first digit is one place higher
            scaled /= 10;
            ++guess;
        }
        if (scaled >= kTenTo18 && scaled < kTenTo19) {
            leading = static_cast<uint64_t>(scaled);
            leadingPlace = guess;
            return;
        }
    }
    LongLeadingDigits(mantissa, exponent, leading, leadingPlace);
}

constexpr int kSignificantDigits = 18;

// A nonzero finite magnitude as m * 2^e with an odd m: fewer bits, less work (1, 10 and 0.5
// become 1 * 2^0, 5 * 2^1 and 1 * 2^-1).
struct Binary {
    uint64_t Mantissa;
    int Exponent;
};

Binary Decompose(double magnitude) {
    uint64_t bits = std::bit_cast<uint64_t>(magnitude);
    int biased = static_cast<int>(bits >> 52) & 0x7FF;
    Binary value{bits & ((uint64_t{1} << 52) - 1), -1074};
    if (biased != 0) {
        value.Mantissa |= uint64_t{1} << 52;
        value.Exponent = biased - 1075;
    }
    int zeros = std::countr_zero(value.Mantissa);
    value.Mantissa >>= zeros;
    value.Exponent += zeros;
    return value;
}

// A magnitude rounded half up to 18 significant digits: Digits * 10^(Exponent - 17).
struct SignificantDigits {
    uint64_t Digits;  // 10^17 <= Digits < 10^18
    int Exponent;     // the place of the first digit
};

template <class Uint128>
SignificantDigits RoundedDigits(Binary value) {
    uint64_t leading;
    SignificantDigits result;
    LeadingDigits<Uint128>(value.Mantissa, value.Exponent, leading, result.Exponent);
    // Half up on the exact value: only the 19th digit decides.
    result.Digits = leading / 10 + (leading % 10 >= 5 ? 1 : 0);
    if (result.Digits == kTenTo18) {  // 999...9 became 1000...0
        result.Digits /= 10;
        ++result.Exponent;
    }
    return result;
}

// 0 for 0. The guess floor(bits * log10 2) is the count or one less.
int DigitCount(uint64_t value) {
    int guess = (std::bit_width(value) * 1233) >> 12;
    return guess + (value >= PowerOf10(guess) ? 1 : 0);
}

// The eight digits of value < 10^8, with leading zeros, as characters in one word, the first
// in the low byte. All of them at once in the lanes of the word: the two halves of four
// digits in 32-bit lanes, their pairs in 16-bit lanes, the digits in bytes, each step a
// multiplication that divides every lane (by 100 as x * 10486 >> 20, by 10 as x * 103 >> 10,
// exact for these lane values) and a mask.
uint64_t EightDigits(uint32_t value) {
    uint64_t halves = value / 10000 | uint64_t{value % 10000} << 32;
    uint64_t high = (halves * 10486 >> 20) & 0x0000007F0000007F;
    uint64_t pairs = (halves - high * 100) << 16 | high;
    uint64_t tens = (pairs * 103 >> 10) & 0x000F000F000F000F;
    return ((pairs - tens * 10) << 8 | tens) + 0x3030303030303030;
}

// The last `length` digits of `value`, with leading zeros, written straight to `out` in words
// of eight characters, the first word cut to the digits it holds: the writers need room for
// 8 characters more than they write.
[[gnu::always_inline]] inline char* WriteDigits(uint64_t value, int length, char* out) {
    static_assert(std::endian::native == std::endian::little, "the first digit is the low byte");
    if (length <= 8) {  // the usual case, one word
        uint64_t digits = EightDigits(static_cast<uint32_t>(value)) >> (8 * (8 - length));
        std::memcpy(out, &digits, 8);
        return out + length;
    }
    if (length > 24) {  // more than any 64-bit value has
        out = std::fill_n(out, length - 24, '0');
        length = 24;
    }
    uint32_t words[2];  // the last eight digits, then the eight in front of them
    int count = 0;
    for (; length - 8 * count > 8; ++count, value /= 100000000) {
        words[count] = static_cast<uint32_t>(value % 100000000);
    }
    int firstLength = length - 8 * count;
    uint64_t first = EightDigits(static_cast<uint32_t>(value)) >> (8 * (8 - firstLength));
    std::memcpy(out, &first, 8);
    out += firstLength;
    while (count > 0) {
        uint64_t word = EightDigits(words[--count]);
        std::memcpy(out, &word, 8);
        out += 8;
    }
    return out;
}

char* WriteNumber(uint64_t value, char* out) {  // no leading zeros, "0" for 0
    return WriteDigits(value, std::max(DigitCount(value), 1), out);
}

char* WriteScientific(const SignificantDigits& value, bool negative, char* out) {
    *out++ = negative ? '-' : ' ';
    WriteDigits(value.Digits, kSignificantDigits, out + 1);
    out[0] = out[1];  // the first digit in front of the point
    out[1] = '.';
    out += 1 + kSignificantDigits;
    *out++ = 'E';
    *out++ = '+';
    return WriteDigits(static_cast<uint64_t>(value.Exponent), 4, out);
}

char* WriteSign(bool negative, char* out) {
    *out = '-';
    return out + (negative ? 1 : 0);
}

// A count of 10^-decimals as text.
[[gnu::always_inline]] inline char* WriteUnits(uint64_t units, int decimals, char* out) {
    uint64_t scale = decimals < 20 ? PowerOf10(decimals) : 0;  // 0: more places than digits
    out = WriteNumber(scale != 0 ? units / scale : 0, out);
    if (decimals == 0) return out;
    *out = '.';
    return WriteDigits(scale != 0 ? units % scale : units, decimals, out + 1);
}

// The fixed form: `units` of 10^-decimals followed by `zeros` zeros.
[[gnu::always_inline]] inline char* WritePlaces(uint64_t units, int zeros, int decimals,
                                                char* out) {
    if (zeros == 0) return WriteUnits(units, decimals, out);
    if (zeros < decimals) {  // the last places are zeros
        return std::fill_n(WriteUnits(units, decimals - zeros, out), zeros, '0');
    }
    out = std::fill_n(WriteNumber(units, out), zeros - decimals, '0');  // no digit behind the point
    if (decimals == 0) return out;
    *out++ = '.';
    return std::fill_n(out, decimals, '0');
}

// The usual magnitudes the short way: the value in units of 10^-decimals, rounded as
// RoundedDigits and then the rounding to the decimals round it, straight from the exact
// X = v * 10^d = m * 5^d * 2^(e + d), when that has at most 17 digits in front of the point.
// With n the whole part of X and f the rest, the 18 significant digits keep
// j = 18 - (digits of n) places of f, so the first rounding lands on n + 1/2 from below
// exactly when f >= 1/2 - 10^-j / 2, and the second then goes up: the units are n, plus 1
// when 2 * f * 10^j >= 10^j - 1. Returns false for other magnitudes, and where a step would
// not fit in 128 bits.
template <class Uint128>
bool QuickUnits(Binary value, int decimals, uint64_t& units) {
    constexpr uint64_t kLimit = kTenTo18 / 10;  // 17 digits
    if (decimals > 27) return false;
    // m < 2^53 and 5^27 < 2^63
    auto power = static_cast<uint64_t>(kWidePowersOf5<Uint128>[static_cast<size_t>(decimals)]);
    Uint128 scaled = power * Uint128{value.Mantissa};
    int shift = value.Exponent + decimals;
    if (shift >= 0) {  // a whole number of units, nothing to round
        if (BitWidth(scaled) + shift > 64) return false;
        units = static_cast<uint64_t>(scaled << shift);
        return units < kLimit;
    }
    int rest = -shift;  // bits behind the point
    if (rest > 66) return false;  // with 10^j < 2^57, the test below then fits in 128 bits
    Uint128 whole = scaled >> rest;
    if (whole == 0 || whole >= kLimit) return false;
    uint64_t kept = PowerOf10(kSignificantDigits - DigitCount(static_cast<uint64_t>(whole)));
    Uint128 fraction = scaled - (whole << rest);  // f * 2^rest
    bool up = 2 * fraction * kept >= Uint128{kept - 1} << rest;
    units = static_cast<uint64_t>(whole) + (up ? 1 : 0);
    return true;
}

// Writes at most 38 + decimals characters, into room for 8 more. Inlined where `decimals` is
// a constant, which makes its divisions cheap.
template <class Uint128 = NativeUint128>
[[gnu::always_inline]] inline char* WriteReal(double value, int decimals, char* out) {
    if (std::isnan(value)) return std::copy_n("NaN", 3, out);
    if (std::isinf(value)) {
        return value < 0 ? std::copy_n("-Inf", 4, out) : std::copy_n("Inf", 3, out);
    }
    if (value == 0) return WriteUnits(0, decimals, out);  // no "-" for -0 either
    bool negative = value < 0;
    Binary binary = Decompose(std::fabs(value));
    uint64_t units;
    int zeros = 0;
    if (!QuickUnits<Uint128>(binary, decimals, units)) {
        SignificantDigits digits = RoundedDigits<Uint128>(binary);
        if (digits.Exponent >= 36) return WriteScientific(digits, negative, out);
        // The 18 digits are units of 10^-decimals followed by zeros, or fewer units when
        // places past the decimals are rounded away.
        units = digits.Digits;
        zeros = digits.Exponent - (kSignificantDigits - 1) + decimals;
        if (zeros < 0) {
            units = -zeros < 20 ? (units + PowerOf10(-zeros) / 2) / PowerOf10(-zeros) : 0;
            zeros = 0;
        }
    }
    return WritePlaces(units, zeros, decimals, WriteSign(negative, out));
}

}  // namespace

size_t WriteWordOctal(uint16_t value, char* out) {
    int length = std::max((std::bit_width(value) + 2) / 3, 1);
    for (int i = length - 1; i >= 0; --i, value = static_cast<uint16_t>(value >> 3)) {
        out[i] = char('0' + (value & 7));
    }
    return static_cast<size_t>(length);
}

size_t WriteInteger(int32_t value, char* out) {
    *out = '-';
    char* digits = out + (value < 0 ? 1 : 0);
    auto magnitude = static_cast<uint64_t>(value < 0 ? -int64_t{value} : value);
    return static_cast<size_t>(WriteNumber(magnitude, digits) - out);
}

std::string WordToOctal(uint16_t value) {
    char text[6] = {};
    return {text, WriteWordOctal(value, text)};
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
    decimals = std::max(decimals, 0);
    std::string text(static_cast<size_t>(48 + decimals), ' ');
    text.resize(static_cast<size_t>(WriteReal(value, decimals, text.data()) - text.data()));
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

std::string RealToTextInHalves(double value, int decimals) {
    decimals = std::max(decimals, 0);
    std::string text(static_cast<size_t>(48 + decimals), ' ');
    char* end = WriteReal<PortableUint128>(value, decimals, text.data());
    text.resize(static_cast<size_t>(end - text.data()));
    return text;
}

size_t WriteSingleConstant(float value, char* out) {
    bool whole = value - std::trunc(value) == 0.0f;
    char* end = whole ? WriteReal(value, 0, out) : WriteReal(value, 7, out);
    if (whole) *end++ = '!';
    return static_cast<size_t>(end - out);
}

size_t WriteDoubleConstant(double value, char* out) {
    return static_cast<size_t>(WriteReal(value, 16, out) - out);
}

std::string SingleConstantText(float value) {
    char text[kConstantTextSize];
    return {text, WriteSingleConstant(value, text)};
}

std::string DoubleConstantText(double value) {
    char text[kConstantTextSize];
    return {text, WriteDoubleConstant(value, text)};
}

size_t WriteWordHex(uint16_t value, char* out) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int length = std::max((std::bit_width(value) + 3) / 4, 1);
    for (int i = length - 1; i >= 0; --i, value = static_cast<uint16_t>(value >> 4)) {
        out[i] = kDigits[value & 0x0F];
    }
    return static_cast<size_t>(length);
}

namespace {

constexpr int kMsxFixedLowest = -1;  // 0.0d1... still prints in fixed point
constexpr int kMsxFixedHighest = 14;  // up to 14 digits in front of the point

size_t WriteMsxReal(const uint8_t* bytes, int digitCount, char suffix, char* out) {
    char* const start = out;
    char digits[14];
    int count = 0;  // the digits that count: no leading zeros, no trailing ones
    int exponent = (bytes[0] & 0x7F) - 64;
    if (bytes[0] != 0) {
        for (int i = 0; i < digitCount; ++i) {
            int nibble = i % 2 == 0 ? bytes[1 + i / 2] >> 4 : bytes[1 + i / 2] & 0x0F;
            if (count == 0 && nibble == 0) {
                --exponent;  // a leading zero: the value is normalized as it is read
                continue;
            }
            digits[count++] = static_cast<char>('0' + nibble);
        }
        while (count > 0 && digits[count - 1] == '0') --count;
    }
    if (count == 0) {  // zero, as exponent byte 0 says, or digits that are all zeros
        *out++ = '0';
        *out++ = suffix;
        return static_cast<size_t>(out - start);
    }
    if ((bytes[0] & 0x80) != 0) *out++ = '-';
    bool point = false;
    if (exponent >= kMsxFixedLowest && exponent <= kMsxFixedHighest) {
        if (exponent <= 0) {
            *out++ = '.';
            out = std::fill_n(out, -exponent, '0');
            out = std::copy_n(digits, count, out);
            point = true;
        } else if (exponent >= count) {
            out = std::copy_n(digits, count, out);
            out = std::fill_n(out, exponent - count, '0');
        } else {
            out = std::copy_n(digits, exponent, out);
            *out++ = '.';
            out = std::copy_n(digits + exponent, count - exponent, out);
            point = true;
        }
        // A single's text with a point, or any real's with an exponent, says its kind.
        if (!(point && suffix == '!')) *out++ = suffix;
        return static_cast<size_t>(out - start);
    }
    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = std::copy_n(digits + 1, count - 1, out);
    }
    int shown = exponent - 1;  // d1.d2... times 10^(X - 1)
    *out++ = 'E';
    *out++ = shown < 0 ? '-' : '+';
    shown = std::abs(shown);
    *out++ = static_cast<char>('0' + shown / 10);
    *out++ = static_cast<char>('0' + shown % 10);
    return static_cast<size_t>(out - start);
}

}  // namespace

size_t WriteMsxSingle(const uint8_t bytes[4], char* out) {
    return WriteMsxReal(bytes, 6, '!', out);
}

size_t WriteMsxDouble(const uint8_t bytes[8], char* out) {
    return WriteMsxReal(bytes, 14, '#', out);
}

std::string MsxSingleText(const uint8_t bytes[4]) {
    char text[kConstantTextSize];
    return {text, WriteMsxSingle(bytes, text)};
}

std::string MsxDoubleText(const uint8_t bytes[8]) {
    char text[kConstantTextSize];
    return {text, WriteMsxDouble(bytes, text)};
}
