// Numbers as text for the log lines and the listing.
#pragma once

#include <cstdint>
#include <string>

std::string IntToText(int32_t value);

inline int32_t MaxOf(int32_t a, int32_t b) { return a > b ? a : b; }
