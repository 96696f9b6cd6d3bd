// The system's own words for one of its error codes, on Windows (system_message_windows.cpp):
// FormatMessage's text as UTF-8, without its closing period. POSIX systems have strerror.
#pragma once

#include <string>

std::string SystemMessage(unsigned long error);
