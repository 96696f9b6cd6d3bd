// The log's lines as the steps write them: the colour markers of the program's palette and the
// width of the log window's text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program's own lines start with a bright white bullet; failures are light red
// and warnings yellow, all on the log's blue.
inline constexpr std::string_view kBulletPrefix = "|31|\u25A0 ";
inline constexpr std::string_view kFailurePrefix = "|28|\u25A0 ";
inline constexpr std::string_view kWarningPrefix = "|30|\u25A0 ";
// A bullet line's further lines: its colour, and two blanks in place of the bullet.
inline constexpr std::string_view kContinuationPrefix = "|31|  ";

// The log window shows 77 columns of a line: the bullet, its blank and 75 of text.
inline constexpr size_t kLogTextColumns = 75;

// A log line of plain text: a bar in `text` (a file name may hold one) shows as a bar.
std::string BulletLine(std::string_view text);
std::string FailureLine(std::string_view text);
std::string WarningLine(std::string_view text);
// A plain text as bullet lines that each fit the log window, for a text whose end matters
// (a reason): broken after a blank, the first line with the bullet, the others indented
// under its text. A word longer than a line stays whole. One line when the text fits.
std::vector<std::string> BulletLines(std::string_view text);
bool IsFailureLine(std::string_view line);
bool IsWarningLine(std::string_view line);
