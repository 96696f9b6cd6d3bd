// What the caught stderr held, as lines: the same on both systems.
#include "audio/caught_stderr.h"

#include <string_view>

namespace {

// A complaint is shown in one log line; libmpg123's are well below this.
constexpr size_t kComplaintLength = 160;

// "[src/libmpg123/layer3.c:INT123_do_layer3():1844] error: dequantization failed!" and
// "Note: Trying to resync...": the words, without the source place and the label.
std::string Words(std::string_view line, bool& error) {
    if (line.starts_with('[')) {
        if (size_t close = line.find("] "); close != std::string_view::npos) {
            line.remove_prefix(close + 2);
        }
    }
    error = false;
    for (std::string_view label : {"error: ", "Error: ", "ERROR: "}) {
        if (line.starts_with(label)) {
            line.remove_prefix(label.size());
            error = true;
        }
    }
    if (line.starts_with("Note: ")) line.remove_prefix(6);
    if (line.starts_with("Warning: ")) line.remove_prefix(9);
    if (line.find("error") != std::string_view::npos) error = true;
    return std::string(line.substr(0, kComplaintLength));
}

}  // namespace

void CaughtStderr::TakeText(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            TakeLine(std::move(Partial));
            Partial.clear();
        } else if (Partial.size() < kComplaintLength * 4) {
            Partial += c;
        }
    }
}

// A call's message ends with its line; one that does not is taken whole all the same.
void CaughtStderr::TakeLastLine() {
    if (!Partial.empty()) TakeLine(std::move(Partial));
    Partial.clear();
}

void CaughtStderr::TakeLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) return;
    ++LineCount;
    bool error = false;
    std::string words = Words(line, error);
    if (First.empty() || (error && !FirstIsError)) {
        First = std::move(words);
        FirstIsError = error;
    }
}
