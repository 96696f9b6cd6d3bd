#include "cli/help_text.h"

namespace {

// The width of the terminal that every --help fits.
constexpr size_t kHelpWidth = 80;

}  // namespace

std::string WrappedParagraph(std::string_view paragraph) {
    std::string text;
    size_t lineStart = 0;
    for (size_t at = 0; at < paragraph.size();) {
        if (paragraph[at] == '\n') {
            text += '\n';
            lineStart = text.size();
            ++at;
            continue;
        }
        size_t end = paragraph.find_first_of(" \n", at);
        if (end == std::string_view::npos) end = paragraph.size();
        const std::string_view word = paragraph.substr(at, end - at);
        const bool first = text.size() == lineStart;
        if (!first && text.size() - lineStart + 1 + word.size() > kHelpWidth) {
            text += '\n';
            lineStart = text.size();
        } else if (!first) {
            text += ' ';
        }
        text += word;
        at = end < paragraph.size() && paragraph[end] == ' ' ? end + 1 : end;
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}
