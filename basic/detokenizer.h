// One line body of a tokenized program back into BASIC source text: the Korvet's, and MSX
// BASIC's beside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/files.h"
#include "basic/msx_line_map.h"

inline constexpr size_t kMaxLineText = 255;  // what a listing line holds after its number

// MSX BASIC's LIST shows a line whole. No line that the machine made lists to more than a few
// thousand characters; this bound only keeps a damaged image, whose "line" may run for
// megabytes, from taking memory without end.
inline constexpr size_t kMaxMsxLineText = 16384;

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
template <size_t MaxText>
struct LineTextOf {
    static constexpr size_t kMax = MaxText;
    char Bytes[MaxText + 64];
    size_t Length = 0;
    std::string_view View() const { return {Bytes, Length}; }
};
using LineText = LineTextOf<kMaxLineText>;
using MsxLineText = LineTextOf<kMaxMsxLineText>;

// The same into `line`, with no copy; false when the file ended before the body's 0x00.
bool DetokenizeLine(InputFile& input, LineText& line);

// What an MSX line had besides its text.
struct MsxLineNotes {
    bool Cut = false;                // its text ran past kMaxMsxLineText and was cut there
    unsigned LostPointers = 0;       // line pointers that lead to no line of `lines`
};

// An MSX BASIC line body, as LIST shows it: MSX BASIC's keywords, functions and constants
// (BCD reals, "&H" and "&O" without leading zeros), ELSE without the colon before it, ":REM"
// and 0xE6 as "'". A line pointer lists as the number of the line it leads to in `lines`,
// one that leads to no line as the address, "&H" and its digits. Undefined codes are copied
// as they are, an undefined function code with its 0xFF. Returns false when the file ended
// before the body's 0x00.
bool DetokenizeMsxLine(InputFile& input, MsxLineText& line, const MsxLineMap& lines,
                       MsxLineNotes& notes);

struct MsxDetokenizedLine {
    std::string Text;
    bool Complete = true;
    MsxLineNotes Notes;
};
MsxDetokenizedLine DetokenizeMsxLine(InputFile& input, const MsxLineMap& lines);
