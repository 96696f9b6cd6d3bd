// The colour markup of log lines: "|31|" switches the attribute, "||" is one bar.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Calls run(text, attribute) for every visible piece of a line, in order, starting
// with `baseAttribute`. A marker with nothing after its closing bar has no effect, and
// a lone bar hides the rest of the line, as the log window has always drawn them.
template <typename Run>
void ForEachMarkupRun(std::string_view line, uint8_t baseAttribute, Run run) {
    uint8_t attribute = baseAttribute;
    size_t at = 0;
    const size_t length = line.size();
    while (at < length) {
        size_t bar = line.find('|', at);
        if (bar == std::string_view::npos) bar = length;
        if (bar > at) run(line.substr(at, bar - at), attribute);
        if (bar + 1 >= length) return;
        size_t markerStart = bar + 1;
        size_t close = line.find('|', markerStart);
        if (close == std::string_view::npos || close + 1 >= length) return;
        std::string_view marker = line.substr(markerStart, close - markerStart);
        if (marker.empty()) {
            run(std::string_view("|"), attribute);
        } else if (marker.find_first_not_of("0123456789") == std::string_view::npos) {
            unsigned value = 0;
            for (char digit : marker) value = (value * 10 + unsigned(digit - '0')) % 256;
            attribute = static_cast<uint8_t>(value);
        }
        at = close + 1;
    }
}

// The visible text of a line, without its markup.
std::string StripMarkup(std::string_view line);

// Text from outside (a file name, a tape name, a reason) as markup that shows it as it
// is: every bar doubled. A "||" at the very end of a line draws nothing, so a line that
// ends in such text needs something after it (see the line builders in core/report).
std::string EscapeMarkup(std::string_view text);
