// Bytes as an MSX shows them: its international character set, graphic characters included.
#pragma once

#include <string>
#include <string_view>

// MSX BASIC writes a graphic character as 0x01 followed by its code plus 0x40.
inline constexpr unsigned char kMsxGraphicPrefix = 0x01;

// The nearest Unicode character to what the MSX shows for a byte 0x20..0xFF, and for a byte
// below 0x20 the graphic character of that code (0x01 is '☺', 0x10 '⟊'), so that no control
// code reaches a terminal; 0x00 shows as a blank.
char32_t MsxChar(unsigned char byte);

// MSX text as UTF-8: each byte through the table, except that 0x01 followed by a byte
// 0x41..0x5F is the one graphic character of that second byte's code minus 0x40.
std::string MsxBytesToText(std::string_view bytes);
