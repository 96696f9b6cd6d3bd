#include "basic/basic_dialect.h"

std::string_view DialectName(BasicDialect dialect) {
    return dialect == BasicDialect::Msx ? "MSX BASIC" : "Korvet BASIC";
}

std::optional<DialectChoice> ParseDialectChoice(std::string_view text) {
    if (text == "korvet") return DialectChoice::Korvet;
    if (text == "msx") return DialectChoice::Msx;
    if (text == "auto") return DialectChoice::Auto;
    return std::nullopt;
}
