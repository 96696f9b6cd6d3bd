// Walks a tokenized program image line by line: optional 0xFF marker, then lines of
// link, number and body, up to the zero end link or the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/files.h"
#include "core/report.h"
#include "basic/numeric_text.h"

struct ListingEnd {
    bool Early = false;                 // the file ended inside a line
    std::optional<uint16_t> LineNumber; // the line it ended in, when its number was read
};

// Hands every line to `line` as (number, text bytes), with the progress after each line.
ListingEnd ListProgram(InputFile& image, ProgressMeter& progress,
                       const std::function<void(uint16_t, std::string_view)>& line);

// The warning for an image that ended inside a line, naming the file.
std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName);

// A listing line as the BAS file holds it: the line number, a blank, the text and the
// line end, handed to put() piece by piece with no allocation.
inline constexpr std::string_view kListingLineEnd = "\r\n";
template <typename Put>
void PutListingLine(uint16_t number, std::string_view text, std::string_view lineEnd, Put&& put) {
    char head[kConstantTextSize];
    size_t length = WriteInteger(number, head);
    head[length++] = ' ';
    put(std::string_view(head, length));
    put(text);
    put(lineEnd);
}
