// The keywords and functions of the tokenized program, by code: the Korvet's, and MSX BASIC's.
#pragma once

#include <cstdint>
#include <string_view>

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
