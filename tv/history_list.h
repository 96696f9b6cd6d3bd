// The history lists, by number: the texts an input line was given before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The lists live as long as the program and are shared by every view that names the
// same number. The newest entry comes first; adding an entry that is already there
// moves it to the front. Empty texts are not kept; a list keeps its latest kMaxHistory.
inline constexpr int kMaxHistory = 30;
void HistoryAdd(uint8_t id, std::string_view text);
int HistoryCount(uint8_t id);
std::string HistoryStr(uint8_t id, int index);  // "" past the end
void ClearHistory();                            // every list
