#include "core/number_text.h"

#include <cmath>
#include <cstdio>

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string ByteToHex(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
