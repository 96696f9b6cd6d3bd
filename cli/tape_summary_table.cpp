#include "cli/tape_summary_table.h"

#include <algorithm>

#include "text/utf8.h"

namespace {

constexpr std::string_view kEllipsis = "\u2026";

// The first `count` characters of `text`, or its last ones.
std::string Characters(const std::string& text, size_t count, bool fromEnd) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < text.size();) {
        starts.push_back(at);
        NextChar(text, at);
    }
    if (count >= starts.size()) return text;
    return fromEnd ? text.substr(starts[starts.size() - count]) : text.substr(0, starts[count]);
}

std::string PaddedRight(const std::string& text, size_t width) {
    const size_t length = CharCount(text);
    return text + std::string(width > length ? width - length : 0, ' ');
}

std::string PaddedLeft(const std::string& text, size_t width) {
    const size_t length = CharCount(text);
    return std::string(width > length ? width - length : 0, ' ') + text;
}

}  // namespace

std::string ShortenedName(const std::string& name, size_t width) {
    if (CharCount(name) <= width || width < 3) return name;
    const size_t kept = width - 1;
    // The end holds the name that tells the recordings apart; the start, where it lies.
    const size_t tail = kept - kept / 3;
    return Characters(name, kept - tail, false) + std::string(kEllipsis) +
           Characters(name, tail, true);
}

std::string TapeSummaryTable(const std::vector<TapeSummary>& tapes) {
    const std::string headings[] = {"recording", "files found", "damaged files", "status"};
    size_t nameWidth = CharCount(headings[0]);
    for (const TapeSummary& tape : tapes) {
        nameWidth = std::max(nameWidth, std::min(CharCount(tape.Recording), kRecordingColumn));
    }
    const std::string gap = "  ";
    std::string table = PaddedRight(headings[0], nameWidth) + gap + headings[1] + gap +
                        headings[2] + gap + headings[3] + "\n";
    for (const TapeSummary& tape : tapes) {
        auto count = [&](size_t n) { return tape.Read ? std::to_string(n) : std::string("-"); };
        table += PaddedRight(ShortenedName(tape.Recording, nameWidth), nameWidth) + gap +
                 PaddedLeft(count(tape.Files), headings[1].size()) + gap +
                 PaddedLeft(count(tape.DamagedFiles), headings[2].size()) + gap + tape.Status +
                 "\n";
    }
    return table;
}
