// One line body of a tokenized program back into BASIC source text.
#pragma once

#include <string>

#include "app/files.h"

inline constexpr size_t kMaxLineText = 255;  // what a listing line holds after its number

struct DetokenizedLine {
    std::string Text;     // code page bytes, as the machine has them; at most 255
    bool Complete = true; // false when the file ended before the body's 0x00
};

// Reads from the first byte of a line body through its terminating 0x00 (or to the end
// of the file). Text beyond 255 characters is dropped, but the body is still read to
// its end, so that the next line starts in the right place.
DetokenizedLine DetokenizeLine(InputFile& input);
// The same into `line`, reusing its storage: the lister's way, one line after another.
void DetokenizeLine(InputFile& input, DetokenizedLine& line);
