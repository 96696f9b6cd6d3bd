#include "basic/program_survey.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/files.h"
#include "basic/numeric_text.h"
#include "basic/token_tables.h"

namespace {

using namespace token;
constexpr uint8_t kMarker = 0xFF;

bool IsMsxStart(uint16_t start) {
    return std::find(std::begin(kMsxTextStarts), std::end(kMsxTextStarts), start) !=
           std::end(kMsxTextStarts);
}

// A real as MSX BASIC stores it: the exponent byte (a constant is stored positive, so with
// bit 7 clear), then BCD digits, the first of them not 0; or zero, all bytes 0.
bool IsMsxReal(std::span<const uint8_t> bytes) {
    if (bytes[0] == 0) {
        return std::all_of(bytes.begin() + 1, bytes.end(), [](uint8_t b) { return b == 0; });
    }
    if ((bytes[0] & 0x80) != 0 || (bytes[1] >> 4) == 0) return false;
    return std::all_of(bytes.begin() + 1, bytes.end(),
                       [](uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; });
}

// A real in Microsoft's binary format as the Korvet stores it: the exponent last, the sign
// (clear in a constant) in bit 7 of the byte before it; exponent 0 is zero, all bytes 0.
bool IsKorvetReal(std::span<const uint8_t> bytes) {
    uint8_t exponent = bytes.back();
    if (exponent == 0) {
        return std::all_of(bytes.begin(), bytes.end() - 1, [](uint8_t b) { return b == 0; });
    }
    return (bytes[bytes.size() - 2] & 0x80) == 0;
}

// One reading's rules for the codes and reals, and its tallies.
struct Rules {
    std::string_view (*Keyword)(uint8_t);
    std::string_view (*Function)(uint8_t);
    bool (*Real)(std::span<const uint8_t>);
};
constexpr Rules kKorvetRules{KeywordOf, FunctionOf, IsKorvetReal};
constexpr Rules kMsxRules{MsxKeywordOf, MsxFunctionOf, IsMsxReal};

// The offset just after the 0x00 that ends the body starting at `at`, or nothing when the
// image ends first. Strings, REM and DATA text are passed over as the listers copy them; the
// other codes and the reals are judged by `rules` into `reading`.
std::optional<size_t> BodyEnd(std::span<const uint8_t> image, size_t at, const Rules& rules,
                              DialectReading& reading) {
    const size_t size = image.size();
    while (at < size) {
        uint8_t byte = image[at++];
        if (byte == kEndOfLine) return at;
        if (byte == kQuote) {
            while (at < size && image[at] != kQuote && image[at] != kEndOfLine) ++at;
            if (at < size && image[at] == kQuote) ++at;
        } else if (byte == kRemCode) {
            while (at < size && image[at] != kEndOfLine) ++at;
        } else if (byte == kDataCode) {
            bool quoted = false;
            while (at < size && image[at] != kEndOfLine && (quoted || image[at] != kColon)) {
                if (image[at] == kQuote) quoted = !quoted;
                ++at;
            }
        } else if (byte == kFunctionPrefix) {
            if (at == size) return std::nullopt;
            if (rules.Function(image[at++]).empty()) ++reading.TokenFaults;
        } else if (size_t payload = NumericPayloadSize(byte); payload > 0) {
            if (size - at < payload) return std::nullopt;
            if (byte == kSingle || byte == kDouble) {
                ++reading.Reals;
                if (!rules.Real(image.subspan(at, payload))) ++reading.NumberFaults;
            }
            at += payload;
        } else if (byte >= 0x80 && rules.Keyword(byte).empty()) {
            ++reading.TokenFaults;
        }
    }
    return std::nullopt;
}

uint16_t Word(std::span<const uint8_t> image, size_t at) {
    return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}

// Where the link of the line at text offset `at` places the text, given that the next line
// starts at `next`: the link is the next line's address.
uint16_t StartByLink(uint16_t link, size_t next) {
    return static_cast<uint16_t>(link - static_cast<uint16_t>(next));
}

// The first line's start by its link, when the text starts at image[textAt].
std::optional<uint16_t> FirstLineStart(std::span<const uint8_t> image, size_t textAt) {
    if (image.size() - textAt < 4) return std::nullopt;
    uint16_t link = Word(image, textAt);
    if (link == 0) return std::nullopt;
    DialectReading ignored;
    auto end = BodyEnd(image, textAt + 4, kMsxRules, ignored);
    if (!end) return std::nullopt;
    return StartByLink(link, *end - textAt);
}

// MSX BASIC: a first 0xFF is a disk file's marker, unless the first link fits MSX memory only
// when the 0xFF is taken as its low byte.
bool MsxTakesMarker(std::span<const uint8_t> image) {
    if (image.empty() || image[0] != kMarker) return false;
    auto withoutMarker = FirstLineStart(image, 0);
    auto withMarker = FirstLineStart(image, 1);
    bool fitsWithout = withoutMarker && IsMsxStart(*withoutMarker);
    bool fitsWith = withMarker && IsMsxStart(*withMarker);
    return !(fitsWithout && !fitsWith);
}

// Reads the lines from image[textAt] on, by `rules`; the links are judged by `linkFits`,
// which gets the start each line's link gives and the one the line before's gave.
template <typename LinkFits, typename EachLine>
DialectReading ReadLines(std::span<const uint8_t> image, size_t textAt, const Rules& rules,
                         LinkFits&& linkFits, EachLine&& eachLine) {
    DialectReading reading;
    std::optional<uint16_t> previous;
    for (size_t at = textAt; at - textAt < kSurveyedText && image.size() - at >= 4;) {
        uint16_t link = Word(image, at);
        if (link == 0) break;
        uint16_t number = Word(image, at + 2);
        auto end = BodyEnd(image, at + 4, rules, reading);
        if (!end) break;
        uint16_t start = StartByLink(link, *end - textAt);
        if (reading.Lines == 0) reading.TextStart = start;
        if (!linkFits(start, previous, reading.Lines)) ++reading.LinkFaults;
        eachLine(at - textAt, number);
        ++reading.Lines;
        previous = start;
        at = *end;
    }
    return reading;
}

}  // namespace

ProgramSurvey SurveyProgram(std::span<const uint8_t> image) {
    image = image.first(std::min(image.size(), kSurveyedBytes));
    ProgramSurvey survey;

    // The Korvet: its links agree on one start, and that is none of MSX memory. The first
    // line is judged by the second.
    size_t korvetAt = !image.empty() && image[0] == kMarker ? 1 : 0;
    std::optional<bool> firstFits;
    survey.Korvet = ReadLines(
        image, korvetAt, kKorvetRules,
        [&](uint16_t start, std::optional<uint16_t> previous, size_t line) {
            if (line == 0) return true;  // until the second line is read
            bool agrees = start == *previous && !IsMsxStart(start);
            if (line == 1) firstFits = agrees;
            return agrees;
        },
        [](size_t, uint16_t) {});
    if (survey.Korvet.Lines == 1) firstFits = !IsMsxStart(*survey.Korvet.TextStart);
    if (firstFits == false) ++survey.Korvet.LinkFaults;

    // MSX BASIC: every link leads to the next line as MSX memory holds the text.
    survey.MsxMarker = MsxTakesMarker(image);
    std::optional<uint16_t> msxStart;
    std::vector<std::pair<size_t, uint16_t>> lines;
    survey.Msx = ReadLines(
        image, survey.MsxMarker ? 1 : 0, kMsxRules,
        [&](uint16_t start, std::optional<uint16_t>, size_t) {
            if (!IsMsxStart(start)) return false;
            if (!msxStart) msxStart = start;
            return true;
        },
        [&](size_t offset, uint16_t number) { lines.emplace_back(offset, number); });
    survey.MsxLines = MsxLineMap(msxStart.value_or(kMsxTextStart));
    for (const auto& [offset, number] : lines) {
        survey.MsxLines.Add(static_cast<uint32_t>(offset), number);
    }
    return survey;
}

ProgramSurvey SurveyProgramFile(const std::string& name) {
    InputFile file(name, kSurveyedBytes);
    std::vector<uint8_t> bytes(
        static_cast<size_t>(std::min<uint64_t>(file.Size(), kSurveyedBytes)));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return SurveyProgram(bytes);
}

namespace {

std::string Count(size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// What speaks for a sound reading: "its lines are linked from &H8001, its numbers are BCD and
// every token is defined".
std::string SoundReading(const DialectReading& reading, BasicDialect dialect) {
    std::vector<std::string> parts;
    if (reading.TextStart) {
        char digits[kConstantTextSize];
        parts.push_back("its lines are linked from &H" +
                        std::string(digits, WriteWordHex(*reading.TextStart, digits)));
    }
    if (reading.Reals > 0) {
        parts.push_back(dialect == BasicDialect::Msx ? "its numbers are BCD"
                                                     : "its numbers are MBF");
    }
    parts.push_back("every token is defined");
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

DialectVerdict ChooseDialect(const ProgramSurvey& survey) {
    const DialectReading& korvet = survey.Korvet;
    const DialectReading& msx = survey.Msx;
    DialectVerdict verdict;
    verdict.Dialect = msx.Faults() < korvet.Faults() ? BasicDialect::Msx : BasicDialect::Korvet;
    const DialectReading& won = verdict.Dialect == BasicDialect::Msx ? msx : korvet;
    const DialectReading& lost = verdict.Dialect == BasicDialect::Msx ? korvet : msx;
    std::string reason;
    if (korvet.Lines == 0 && msx.Lines == 0) {
        reason = "no line tells the dialects apart, and a tie goes to the Korvet";
    } else if (won.Faults() == lost.Faults()) {
        reason = won.Faults() == 0
                     ? "both readings are sound, and a tie goes to the Korvet"
                     : "both readings have " + Count(won.Faults(), "fault") +
                           ", and a tie goes to the Korvet";
    } else if (won.Faults() == 0) {
        reason = SoundReading(won, verdict.Dialect);
    } else {
        BasicDialect other = verdict.Dialect == BasicDialect::Msx ? BasicDialect::Korvet
                                                                  : BasicDialect::Msx;
        reason = "its reading has " + Count(won.Faults(), "fault") + ", the reading as " +
                 std::string(DialectName(other)) + " " + std::to_string(lost.Faults());
    }
    verdict.Reason = std::string(DialectName(verdict.Dialect)) + ": " + reason;
    return verdict;
}
