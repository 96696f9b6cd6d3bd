// UTF-16 for the Windows system calls: the program's names are UTF-8, the system's UTF-16.
//
// A name the system gives may hold a surrogate without its pair; it becomes the three bytes
// a surrogate would have in UTF-8, and those three bytes become that surrogate again, so
// that such a name still opens the file it came from. Any other byte that starts no
// well-formed sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
