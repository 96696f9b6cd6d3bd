#include "tv/wildcard.h"

#include <algorithm>
#include <string>

#include "text/case_fold.h"

namespace {

// The pattern and the name as FoldedChars: letter case aside, a byte outside UTF-8 matches
// only itself or '?'.
bool MatchUnits(const std::u32string& pattern, const std::u32string& name) {
    // Greedy with a step back to the last '*': linear enough for file names.
    size_t p = 0, n = 0, starP = std::u32string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::u32string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    if (pattern.find_first_not_of(';') == std::string_view::npos) return true;
    const std::u32string n = FoldedChars(name);
    // Patterns separated by ';': a name matches when it matches one of them.
    for (size_t start = 0; start <= pattern.size();) {
        size_t end = std::min(pattern.find(';', start), pattern.size());
        std::string_view piece = pattern.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (MatchUnits(FoldedChars(piece), n)) return true;
        // As on DOS, "X.*" also means X without an extension.
        if (piece.size() >= 2 && piece.ends_with(".*") && name.find('.') == std::string_view::npos &&
            MatchUnits(FoldedChars(piece.substr(0, piece.size() - 2)), n)) {
            return true;
        }
    }
    return false;
}
