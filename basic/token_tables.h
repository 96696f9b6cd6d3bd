// The keywords and functions of the tokenized program, by code: the Korvet's, and MSX BASIC's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The bytes that a line body reads by rules of their own, the same in both dialects.
namespace token {
inline constexpr uint8_t kEndOfLine = 0x00;
inline constexpr uint8_t kQuote = 0x22;      // a string, to the next quote
inline constexpr uint8_t kColon = 0x3A;
inline constexpr uint8_t kDataCode = 0x84;   // DATA text, to a colon outside quotes
inline constexpr uint8_t kRemCode = 0x8F;    // REM text, to the end of the line
inline constexpr uint8_t kFunctionPrefix = 0xFF;  // a function code follows
inline constexpr uint8_t kSingle = 0x1D;
inline constexpr uint8_t kDouble = 0x1F;
}  // namespace token

// The bytes of a numeric constant's payload after its prefix (0x0B..0x1F), 0 for any other
// byte; a payload byte is never read as anything else.
constexpr size_t NumericPayloadSize(uint8_t prefix) {
    switch (prefix) {
        case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x1C: return 2;
        case 0x0F: return 1;
        case token::kSingle: return 4;
        case token::kDouble: return 8;
        default: return 0;
    }
}

// The keyword of a one-byte code 0x80..0xFE, or empty when the code has none.
std::string_view KeywordOf(uint8_t code);

// The function of the byte after the 0xFF prefix, or empty when it has none.
std::string_view FunctionOf(uint8_t code);

// Listed in place of an undefined function code, before the code byte itself: "two-byte
// token" in Russian, as code page 866 bytes.
inline constexpr std::string_view kUndefinedFunctionText =
    "\x84\x82\x93\x95\x81\x80\x89\x92\x8E\x82\x9B\x89\x20\x92\x8E\x8A\x85\x8D\x20";

// MSX BASIC's keyword of a one-byte code 0x80..0xFF, or empty: 0x81..0xFC but 0xE6, which
// only follows ":REM" as the apostrophe; 0xEE..0xFC are the operators.
std::string_view MsxKeywordOf(uint8_t code);

// MSX BASIC's function of the byte after the 0xFF prefix (0x81..0xB0), or empty.
std::string_view MsxFunctionOf(uint8_t code);
