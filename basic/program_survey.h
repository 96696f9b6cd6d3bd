// Reads the start of a program image by the rules of both dialects and tells which reading
// is sound: the one whose links lead from line to line as its machine keeps the text, whose
// reals are numbers as it stores them, and whose every code is one of its keywords or
// functions. Lines are walked by their ends; the links are only checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "basic/basic_dialect.h"
#include "basic/msx_line_map.h"

// A program fills at most the 64 KiB that its links address: the lines that start in them
// are read, from the first bytes of the image, which is read no further.
inline constexpr size_t kSurveyedText = 64 * 1024;
inline constexpr size_t kSurveyedBytes = 2 * kSurveyedText;

// What is not as one dialect's machine stores a program, and what was read.
struct DialectReading {
    size_t Lines = 0;
    size_t Reals = 0;         // single and double constants read
    size_t LinkFaults = 0;    // lines whose link does not lead to the next line
    size_t NumberFaults = 0;  // reals whose bytes are no number as this dialect stores it
    size_t TokenFaults = 0;   // codes and function codes that this dialect does not define
    // Where the links place the text (the address of its first line), when the first of
    // them leads right.
    std::optional<uint16_t> TextStart;

    size_t Faults() const { return LinkFaults + NumberFaults + TokenFaults; }
};

struct ProgramSurvey {
    DialectReading Korvet;
    DialectReading Msx;
    // Whether MSX BASIC's reading takes a first byte 0xFF as a disk file's marker. A tape's
    // program has none, and its first link's low byte may be 0xFF: then the link decides.
    bool MsxMarker = false;
    MsxLineMap MsxLines;  // where MSX BASIC's line pointers lead
};

// The survey of an image whose first bytes (at most kSurveyedBytes are read) are `image`.
ProgramSurvey SurveyProgram(std::span<const uint8_t> image);

// The same from the file; throws FileError when it cannot be read.
ProgramSurvey SurveyProgramFile(const std::string& name);

// The dialect to list in and why, as a short text for the log and stderr, such as
// "MSX BASIC: its lines are linked from &H8001, its numbers are BCD and every token is
// defined". The reading with fewer faults wins; a tie goes to the Korvet.
struct DialectVerdict {
    BasicDialect Dialect = BasicDialect::Korvet;
    std::string Reason;
};
DialectVerdict ChooseDialect(const ProgramSurvey& survey);
