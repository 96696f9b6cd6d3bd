// UTF-8 in the small: the screen's texts are UTF-8, counted and cut in characters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the well-formed sequence at text[at]; on success moves `at` past it.
// Overlong forms, surrogates and cut sequences give nothing and leave `at` alone.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& at);

// The longest prefix of at most `count` characters; never splits a sequence.
// Bytes that are not well-formed UTF-8 count as one character each.
std::string_view CutToChars(std::string_view text, size_t count);
