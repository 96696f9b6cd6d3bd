// Bytes as the PC showed them: code page 866 with the PC glyphs for the control bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The character that the PC showed for a byte (0x01 is '☺', 0xFE is '■').
char32_t Cp866Char(unsigned char byte);

// The byte of a printable character in the table: ASCII from the blank to '~', and
// 0x80-0xFF (Cyrillic, box drawing, blocks, the bullet). Nothing for a character that the
// code page lacks, nor for the glyphs of the control bytes (0x00-0x1F, 0x7F): on a tape
// those bytes are control codes, not the glyphs.
std::optional<unsigned char> Cp866Byte(char32_t c);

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
