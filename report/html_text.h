// Texts in an HTML page and in an SVG document: escaped, numbers to a few decimals, and bytes
// as base64 for data URIs.
#pragma once

#include <string>
#include <string_view>

#include "core/number_text.h"

// `text` (UTF-8) safe inside an element and inside a quoted attribute, of HTML and of XML:
// & < > " ' as character references, and the control characters that XML refuses (all
// below the blank but tab, line feed and carriage return) as U+FFFD.
std::string EscapedText(std::string_view text);

// The bytes in base64, with padding, on one line.
std::string Base64(std::string_view bytes);


// Seconds as a clock shows them: "0:25", "10:00", "1:02:05".
std::string ClockText(double seconds);
