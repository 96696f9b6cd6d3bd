#include "tv/history_list.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

std::map<uint8_t, std::deque<std::string>>& Lists() {
    static std::map<uint8_t, std::deque<std::string>> lists;
    return lists;
}

}  // namespace

void HistoryAdd(uint8_t id, std::string_view text) {
    if (text.empty()) return;
    auto& list = Lists()[id];
    auto old = std::find(list.begin(), list.end(), text);
    if (old != list.end()) list.erase(old);
    list.emplace_front(text);
    while (list.size() > size_t(kMaxHistory)) list.pop_back();
}

int HistoryCount(uint8_t id) {
    auto it = Lists().find(id);
    return it == Lists().end() ? 0 : int(it->second.size());
}

std::string HistoryStr(uint8_t id, int index) {
    auto it = Lists().find(id);
    if (it == Lists().end() || index < 0 || size_t(index) >= it->second.size()) return {};
    return it->second[size_t(index)];
}

void ClearHistory() { Lists().clear(); }
