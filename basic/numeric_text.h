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

// MSX BASIC's constants as its LIST shows them, into `out` as above.
// The hexadecimal digits of a word, upper case, without leading zeros: 0 gives "0".
size_t WriteWordHex(uint16_t value, char* out);

// A BCD real: the exponent byte (the sign in bit 7, the power of ten in excess 64 below it;
// 0 is zero), then two digits a byte, the first digit the high nibble. The value is
// 0.d1d2... times 10^X. With -1 <= X <= 14 the text is fixed point without a leading zero and
// without trailing zeros (".5", "12.25", "1000000"); otherwise one digit, a point and the
// other digits without trailing zeros, "E", the sign and two digits of the exponent
// ("2E-07", "5.123E+21"). A single (6 digits) gets "!" unless its text holds "." or "E"; a
// double (14 digits) gets "#" unless its text holds "E". A nibble above 9 shows as the
// character that many places after "0", as the machine's own digits would.
size_t WriteMsxSingle(const uint8_t bytes[4], char* out);
size_t WriteMsxDouble(const uint8_t bytes[8], char* out);
std::string MsxSingleText(const uint8_t bytes[4]);
std::string MsxDoubleText(const uint8_t bytes[8]);
