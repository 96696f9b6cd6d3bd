// The --dialect option of list and bas: korvet, msx or auto.
#pragma once

#include <optional>
#include <string_view>

#include "basic/basic_dialect.h"
#include "cli/command_line.h"

inline constexpr std::string_view kDialectOption = "--dialect";

// The dialect that --dialect names, in `choice` (nothing when the option is not given).
// False, after the usage error, for any other word.
bool ReadDialectOption(const CommandArgs& args, std::optional<DialectChoice>& choice);
