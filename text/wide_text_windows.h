// UTF-8 names as the wide strings of the Windows calls, whose wchar_t is one UTF-16 unit,
// and back (text/utf16.h). For the Windows files only.
#pragma once

#include <string>
#include <string_view>

#include "text/utf16.h"

inline std::wstring WideText(std::string_view text) {
    std::u16string wide = Utf8ToUtf16(text);
    return {wide.begin(), wide.end()};
}

inline std::string NarrowText(std::wstring_view text) {
    return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}
