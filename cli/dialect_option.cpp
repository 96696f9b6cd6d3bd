#include "cli/dialect_option.h"

#include <string>

bool ReadDialectOption(const CommandArgs& args, std::optional<DialectChoice>& choice) {
    choice.reset();
    std::optional<std::string> word = args.Value(kDialectOption);
    if (!word) return true;
    choice = ParseDialectChoice(*word);
    if (!choice) UsageError("unknown --dialect " + *word + " (korvet, msx or auto)");
    return choice.has_value();
}
