// The texts of the numeric constants of a tokenized BASIC line, and the conversions they need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Octal digits without leading zeros: 0 gives "0", 0xFFFF gives "177777".
std::string WordToOctal(uint16_t value);

// A 4-byte MBF single (payload bytes in the order read) as an IEEE single. Exponent byte 0 is
// zero; exponent bytes 1 and 2 lie below the normal IEEE range and give the nearest single, a
// subnormal (the listing shows it as "0.0000000" or "-0.0000000").
float MbfSingleToReal(const uint8_t bytes[4]);

// An 8-byte MBF double as an IEEE double; the three lowest fraction bits are dropped.
double MbfDoubleToReal(const uint8_t bytes[8]);

// The value in fixed point with `decimals` digits after the point (no point for 0), "-" in front
// of a negative value, blanks on the left up to `width` characters. The digits are those of the
// exact binary value rounded half up to 18 significant digits, then half up to `decimals`
// places. From a magnitude of 1E36 up the text is the 18 digits as " d.dddddddddddddddddE+0036"
// instead, "-" in place of the blank for a negative value, whatever `decimals` is. A negative
// value keeps its "-" even when all its shown digits are 0. No MBF payload gives an infinity or
// a NaN; they come out as "Inf", "-Inf" and "NaN".
std::string RealToText(double value, int width, int decimals);

// RealToText(value, 0, decimals) computed in 128-bit integers of two 64-bit halves, as the
// build for a compiler without 128-bit integers of its own (i686) computes it, for the
// tests: the two give the same text for every value.
std::string RealToTextInHalves(double value, int decimals);

// A single constant: a whole number with 0 decimals and "!" ("10!"), otherwise 7 decimals.
std::string SingleConstantText(float value);

// A double constant: 16 decimals, no suffix.
std::string DoubleConstantText(double value);

// The same three texts, and an integer's digits with "-" in front of a negative one, written
// into `out`, which holds at least kConstantTextSize characters, with no allocation: the
// detokenizer's way. Each returns the length written.
inline constexpr size_t kConstantTextSize = 64;
size_t WriteWordOctal(uint16_t value, char* out);
size_t WriteInteger(int32_t value, char* out);
size_t WriteSingleConstant(float value, char* out);
size_t WriteDoubleConstant(double value, char* out);
