#include <windows.h>

#include "text/system_message.h"
#include "text/utf16.h"

std::string SystemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string wide;
    if (length > 0 && text) wide.assign(text, text + length);
    LocalFree(text);
    while (!wide.empty() && (wide.back() == u'\r' || wide.back() == u'\n' || wide.back() == u' ' ||
                             wide.back() == u'.')) {
        wide.pop_back();
    }
    if (wide.empty()) return "system error " + std::to_string(error);
    return Utf16ToUtf8(wide);
}
