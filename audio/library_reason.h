// The sound libraries' reasons for a failure line.
#pragma once

#include <string>

// Without its full stop, to stand after "Cannot ...: ".
inline std::string LibraryReason(const char* text) {
    std::string reason = text ? text : "unknown error";
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n')) reason.pop_back();
    return reason;
}
