// Texts joined into one, for the lines that list names or places.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The parts in order with `between` between each two: {"A", "B"} and ", " give "A, B".
std::string Joined(const std::vector<std::string>& parts, std::string_view between);
