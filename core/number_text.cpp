#include "core/number_text.h"

#include <charconv>
#include <cmath>

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string ByteToHex(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string FixedText(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    // to_chars knows no locale: the point stays a point whatever LC_NUMERIC says. 400
    // characters hold the largest double with the decimals any line asks for.
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("0");
}
