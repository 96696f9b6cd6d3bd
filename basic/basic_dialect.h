// The two BASICs whose programs come off these tapes: the Korvet's and MSX BASIC.
#pragma once

#include <optional>
#include <string_view>

enum class BasicDialect { Korvet, Msx };

// What the user asked for: one dialect, or the one whose reading of the image is sound.
enum class DialectChoice { Korvet, Msx, Auto };

// "Korvet BASIC", "MSX BASIC".
std::string_view DialectName(BasicDialect dialect);

// "korvet", "msx" or "auto", as an option names them; nothing for any other text.
std::optional<DialectChoice> ParseDialectChoice(std::string_view text);
