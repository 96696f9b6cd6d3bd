// An unsigned 128-bit integer of two 64-bit halves, for compilers without one of their own
// (GCC for i686 has no unsigned __int128): the operations the numeric texts use, with the
// same results, modulo 2^128 as the built-in type.
#pragma once

#include <bit>
#include <cstdint>

class PortableUint128 {
public:
    constexpr PortableUint128() = default;
    constexpr PortableUint128(uint64_t value) : Low(value) {}  // NOLINT: as the built-in type
    constexpr explicit operator uint64_t() const { return Low; }

    friend constexpr bool operator==(PortableUint128 a, PortableUint128 b) {
        return a.High == b.High && a.Low == b.Low;
    }
    friend constexpr auto operator<=>(PortableUint128 a, PortableUint128 b) {
        return a.High != b.High ? a.High <=> b.High : a.Low <=> b.Low;
    }

    friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) {
        uint64_t low = a.Low + b.Low;
        return {a.High + b.High + (low < a.Low ? 1 : 0), low};
    }
    friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) {
        return {a.High - b.High - (a.Low < b.Low ? 1 : 0), a.Low - b.Low};
    }
    friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) {
        PortableUint128 product = FullProduct(a.Low, b.Low);
        product.High += a.High * b.Low + a.Low * b.High;
        return product;
    }
    friend constexpr PortableUint128 operator<<(PortableUint128 a, int shift) {
        if (shift == 0) return a;
        if (shift >= 64) return {a.Low << (shift - 64), 0};
        return {a.High << shift | a.Low >> (64 - shift), a.Low << shift};
    }
    friend constexpr PortableUint128 operator>>(PortableUint128 a, int shift) {
        if (shift == 0) return a;
        if (shift >= 64) return {0, a.High >> (shift - 64)};
        return {a.High >> shift, a.Low >> shift | a.High << (64 - shift)};
    }
    friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) {
        if (b.High == 0 && b.Low <= 0xFFFFFFFFu) return DivideBySmall(a, b.Low);
        // Bit by bit, from the highest bit of the quotient that b allows.
        PortableUint128 quotient, rest = a;
        int shift = BitWidth(a) - BitWidth(b);
        for (; shift >= 0; --shift) {
            PortableUint128 part = b << shift;
            if (rest >= part) {
                rest = rest - part;
                quotient = quotient + (PortableUint128(1) << shift);
            }
        }
        return quotient;
    }

    constexpr PortableUint128& operator*=(PortableUint128 b) { return *this = *this * b; }
    constexpr PortableUint128& operator/=(PortableUint128 b) { return *this = *this / b; }

    friend constexpr int BitWidth(PortableUint128 a) {
        return a.High != 0 ? 64 + std::bit_width(a.High) : std::bit_width(a.Low);
    }

private:
    constexpr PortableUint128(uint64_t high, uint64_t low) : High(high), Low(low) {}

    // a * b in full, from four products of 32-bit halves.
    static constexpr PortableUint128 FullProduct(uint64_t a, uint64_t b) {
        uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
        uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
        uint64_t lowLow = aLow * bLow;
        uint64_t highLow = aHigh * bLow;
        uint64_t lowHigh = aLow * bHigh;
        uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
        return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                middle << 32 | (lowLow & 0xFFFFFFFFu)};
    }

    // Four steps of 64 by 32 bits, one for each 32-bit limb.
    static constexpr PortableUint128 DivideBySmall(PortableUint128 a, uint64_t divisor) {
        uint64_t limbs[4] = {a.High >> 32, a.High & 0xFFFFFFFFu, a.Low >> 32, a.Low & 0xFFFFFFFFu};
        uint64_t rest = 0;
        for (uint64_t& limb : limbs) {
            uint64_t part = rest << 32 | limb;
            limb = part / divisor;
            rest = part % divisor;
        }
        return {limbs[0] << 32 | limbs[1], limbs[2] << 32 | limbs[3]};
    }

    uint64_t High = 0;
    uint64_t Low = 0;
};
