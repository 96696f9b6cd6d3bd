// Bytes as the PC showed them: code page 866 with the PC glyphs for the control bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character that the PC showed for a byte (0x01 is '☺', 0xFE is '■').
char32_t Cp866Char(unsigned char byte);

// Bytes off a tape: every byte through the table.
std::string TapeBytesToText(std::string_view bytes);

// The character of a file name at name[at] (at < name.size()) as it shows, moving `at` past
// it: a well-formed UTF-8 character that is no control is itself; otherwise one byte goes
// through the table and `at` moves one byte. So a byte that is not well-formed UTF-8 shows
// as its PC glyph, and a control, C1 ones included, shows as the glyphs of its bytes: the
// name's bytes stay visible and distinct, and no control code reaches the terminal.
char32_t NextNameChar(std::string_view name, size_t& at);

// A file name is UTF-8 already; by NextNameChar only control bytes and bytes that are not
// well-formed UTF-8 go through the table, so the shown name is always printable valid UTF-8.
std::string FileNameToText(std::string_view name);
