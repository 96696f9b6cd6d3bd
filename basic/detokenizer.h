// One line body of a tokenized program back into BASIC source text.
#pragma once

#include <string>
#include <string_view>

#include "core/files.h"

inline constexpr size_t kMaxLineText = 255;  // what a listing line holds after its number

struct DetokenizedLine {
    std::string Text;     // code page bytes, as the machine has them; at most 255
    bool Complete = true; // false when the file ended before the body's 0x00
};

// Reads from the first byte of a line body through its terminating 0x00 (or to the end
// of the file). Text beyond 255 characters is dropped, but the body is still read to
// its end, so that the next line starts in the right place.
DetokenizedLine DetokenizeLine(InputFile& input);

// A line's text in storage of its own, which the lister reuses line after line. The room
// behind the text lets each piece of it be written whole before the text is cut.
struct LineText {
    char Bytes[kMaxLineText + 64];
    size_t Length = 0;
    std::string_view View() const { return {Bytes, Length}; }
};

// The same into `line`, with no copy; false when the file ended before the body's 0x00.
bool DetokenizeLine(InputFile& input, LineText& line);
