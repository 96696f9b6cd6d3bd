// Walks a tokenized program image line by line: optional 0xFF marker, then lines of
// link, number and body, up to the zero end link or the end of the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "core/files.h"
#include "core/report.h"
#include "basic/numeric_text.h"

// BAS decode lists any bytes by the layout; `list` takes only what looks like a program.
enum class LineOrder {
    Any,
    // Line numbers increase from line to line, and the first line is whole: the listing
    // stops before the first line that breaks this, and that line is not handed out.
    Increasing,
};

struct ListingEnd {
    bool Early = false;                 // the file ended inside a line
    std::optional<uint16_t> LineNumber; // the line it ended in, when its number was read
    bool InFirstLine = false;           // Early, and inside the first line
    // With LineOrder::Increasing: the number of the line that broke the order, and of the
    // line before it.
    std::optional<std::pair<uint16_t, uint16_t>> OutOfOrder;
};

// Hands every line to `line` as (number, text bytes), with the progress after each line.
ListingEnd ListProgram(InputFile& image, ProgressMeter& progress,
                       const std::function<void(uint16_t, std::string_view)>& line,
                       LineOrder order = LineOrder::Any);

// The warning for an image that ended inside a line, naming the file.
std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName);

// With LineOrder::Increasing, why the image does not look like a BASIC program, naming the
// file and the line: "GAME.COM does not look like a BASIC program: line 30 follows line
// 100". Empty when it does.
std::string NotAProgramWarning(const ListingEnd& end, std::string_view imageName);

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
