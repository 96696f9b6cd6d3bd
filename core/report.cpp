#include "core/report.h"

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

int ProgressMeter::Percent(uint64_t position, uint64_t size) {
    if (size == 0 || position >= size) return 100;
    return static_cast<int>(position * 100 / size);  // exact for files up to 160 PB
}

uint64_t ProgressMeter::PositionAbove(int percent, uint64_t size) {
    // The least p with p * 100 / size >= percent + 1, that is ceil((percent + 1) * size / 100).
    return (static_cast<uint64_t>(percent + 1) * size + 99) / 100;
}

void ProgressMeter::Publish(uint64_t position) {
    int percent = Percent(position, Size);
    Report.SetValue(percent);
    NextChange = percent >= 100 ? UINT64_MAX : PositionAbove(percent, Size);
}
