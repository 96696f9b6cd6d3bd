#include "core/log_lines.h"

#include "core/markup.h"
#include "text/utf8.h"

namespace {
std::string Prefixed(std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += EscapeMarkup(text);
    // A doubled bar at the very end would draw nothing; the prefix's colour marker once
    // more after it lets it show, and draws nothing itself.
    if (text.ends_with('|')) line += prefix.substr(0, prefix.find('|', 1) + 1);
    return line;
}
}  // namespace

std::string BulletLine(std::string_view text) { return Prefixed(kBulletPrefix, text); }
std::string FailureLine(std::string_view text) { return Prefixed(kFailurePrefix, text); }
std::string WarningLine(std::string_view text) { return Prefixed(kWarningPrefix, text); }

std::vector<std::string> BulletLines(std::string_view text) {
    std::vector<std::string> lines;
    while (CharCount(text) > kLogTextColumns) {
        // The first character that does not fit; the break is at the last blank up to it.
        const size_t edge = CutToChars(text, kLogTextColumns).size();
        size_t blank = text.rfind(' ', edge);
        if (blank == std::string_view::npos || blank == 0) blank = text.find(' ', edge);
        if (blank == std::string_view::npos) break;
        std::string_view piece = text.substr(0, blank);
        while (piece.ends_with(' ')) piece.remove_suffix(1);
        lines.push_back(Prefixed(lines.empty() ? kBulletPrefix : kContinuationPrefix, piece));
        text.remove_prefix(blank);
        while (text.starts_with(' ')) text.remove_prefix(1);
    }
    if (!text.empty() || lines.empty()) {
        lines.push_back(Prefixed(lines.empty() ? kBulletPrefix : kContinuationPrefix, text));
    }
    return lines;
}

bool IsFailureLine(std::string_view line) { return line.starts_with(kFailurePrefix); }
bool IsWarningLine(std::string_view line) { return line.starts_with(kWarningPrefix); }
