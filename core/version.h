// The version of Tapirex: the About box and tapirex-cli --version show it.
#pragma once

#include <string_view>

inline constexpr std::string_view kTapirexVersion = "2.0";
