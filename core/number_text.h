// Numbers as text for the log lines and the listing.
#pragma once

#include <cstdint>
#include <string>

std::string IntToText(int32_t value);

// A number with `decimals` digits after the point ("12.50"), a point whatever the locale;
// one that is no number is 0.
std::string FixedText(double value, int decimals);

// Two uppercase hexadecimal digits, the high one first: 0xA5 gives "A5".
std::string ByteToHex(uint8_t value);

inline int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
