// Walks a tokenized program image line by line: optional 0xFF marker, then lines of
// link, number and body, up to the zero end link or the end of the file. The Korvet's
// listing, and one in either dialect or in the one the image is found to be in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/files.h"
#include "core/step_report.h"
#include "basic/basic_dialect.h"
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

inline constexpr std::string_view kListingLineEnd = "\r\n";

using ListingLineHandler = std::function<void(uint16_t, std::string_view)>;

// Hands every line to `line` as (number, text bytes), with the progress after each line:
// the Korvet's listing.
ListingEnd ListProgram(InputFile& image, ProgressMeter& progress, const ListingLineHandler& line,
                       LineOrder order = LineOrder::Any);

// A listing in a dialect, and what came of it.
struct ProgramListing {
    BasicDialect Dialect = BasicDialect::Korvet;
    std::string Reason;  // why this dialect, for the log and stderr: "MSX BASIC: ..."
    ListingEnd End;
    // MSX BASIC: lines whose text was cut at kMaxMsxLineText, and line pointers that lead to
    // no line (listed as their address), with the first line of each.
    size_t CutLines = 0;
    std::optional<uint16_t> FirstCutLine;
    size_t LostPointers = 0;
    std::optional<uint16_t> FirstLostPointerLine;
};

// The image (open at its start) listed in the dialect chosen. For Msx and Auto the first bytes
// of the image are read once more beforehand, by its name, and surveyed (program_survey.h):
// Auto lists in the dialect found, and MSX BASIC's lister learns where its line pointers
// lead. Throws FileError when the image cannot be read.
ProgramListing ListProgramIn(InputFile& image, DialectChoice choice, ProgressMeter& progress,
                             const ListingLineHandler& line, LineOrder order = LineOrder::Any);

// How the listing is written out: as the BAS file holds it (the machine's bytes, CR LF, and
// for MSX BASIC the 0x1A that ends the file of SAVE "NAME",A), or in UTF-8 for a terminal.
struct ListingStyle {
    bool Utf8 = false;  // each line through its dialect's character set
    std::string_view LineEnd = kListingLineEnd;
    bool EndOfFileMark = true;  // MSX BASIC's 0x1A after the last line
};
inline constexpr char kMsxEndOfFile = 0x1A;

// The one call for a listing command: the image listed in the dialect chosen, written through
// put() piece by piece.
ProgramListing WriteProgramListing(InputFile& image, DialectChoice choice,
                                   const ListingStyle& style, ProgressMeter& progress,
                                   const std::function<void(std::string_view)>& put,
                                   LineOrder order = LineOrder::Any);

// A listing line's text in UTF-8: code page 866 for the Korvet, the MSX character set for MSX
// BASIC.
std::string ListingTextToUtf8(BasicDialect dialect, std::string_view text);

// Which dialect the image was read in and why, naming the file, for the log and stderr:
// "Read GAME.CAS as MSX BASIC: its lines are linked from &H8001 and every token is defined".
std::string DialectLine(const ProgramListing& listing, std::string_view imageName);

// The warnings a listing calls for, each naming the image: an early end, cut lines, line
// pointers that lead nowhere. Empty when there is nothing to say.
std::vector<std::string> ListingWarnings(const ProgramListing& listing, std::string_view imageName);

// The warning for an image that ended inside a line, naming the file.
std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName);

// With LineOrder::Increasing, why the image does not look like a BASIC program, naming the
// file and the line: "GAME.COM does not look like a BASIC program: line 30 follows line
// 100". Empty when it does.
std::string NotAProgramWarning(const ListingEnd& end, std::string_view imageName);

// A listing line as the BAS file holds it: the line number, a blank, the text and the
// line end, handed to put() piece by piece with no allocation.
template <typename Put>
void PutListingLine(uint16_t number, std::string_view text, std::string_view lineEnd, Put&& put) {
    char head[kConstantTextSize];
    size_t length = WriteInteger(number, head);
    head[length++] = ' ';
    put(std::string_view(head, length));
    put(text);
    put(lineEnd);
}
