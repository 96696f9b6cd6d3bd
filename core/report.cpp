#include "core/report.h"

#include "core/markup.h"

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
