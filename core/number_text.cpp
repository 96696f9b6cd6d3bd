#include "core/number_text.h"

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string ByteToHex(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}
