// Help texts whose words depend on what the build can do, wrapped to fit the terminal.
#pragma once

#include <string>
#include <string_view>

// The paragraph broken at blanks into lines of at most 80 columns, each ended by '\n'. A
// '\n' in it ends a line where it stands.
std::string WrappedParagraph(std::string_view paragraph);
