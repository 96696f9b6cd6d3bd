// The table that `rescue --each` ends with: one row per recording, plain text in columns.
#pragma once

#include <string>
#include <vector>

#include "rescue/tape_summary.h"

// The recording column takes the longest name, up to this many characters, so that a row
// with a short status fits 80 columns: 32 + 2 + 11 + 2 + 13 + 2 and 18 for the status.
inline constexpr size_t kRecordingColumn = 32;

// `name` in at most `width` characters: a longer one keeps its start and its end (the
// recording's own name and extension), an ellipsis between them.
std::string ShortenedName(const std::string& name, size_t width);

// "recording  files found  damaged files  status" and a row per tape, each line ended.
std::string TapeSummaryTable(const std::vector<TapeSummary>& tapes);
