// File-name wildcards as the file dialog takes them.
#pragma once

#include <string_view>

// '*' matches any run of characters, '?' one character; letter case is ignored. A
// pattern that ends in ".*" also matches a name without a dot ("*.*" matches "README").
// Several patterns separated by ';' ("*.RAW;*.wav") match what one of them matches.
// An empty pattern matches everything.
bool WildcardMatch(std::string_view pattern, std::string_view name);
