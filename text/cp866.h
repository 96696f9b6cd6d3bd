// Bytes as the PC showed them: code page 866 with the PC glyphs for the control bytes.
#pragma once

#include <string>
#include <string_view>

// The character that the PC showed for a byte (0x01 is '☺', 0xFE is '■').
char32_t Cp866Char(unsigned char byte);

// Bytes off a tape: every byte through the table.
std::string TapeBytesToText(std::string_view bytes);

// A file name is UTF-8 already; only control bytes and bytes that are not well-formed
// UTF-8 go through the table, so the shown name is always printable valid UTF-8.
std::string FileNameToText(std::string_view name);
