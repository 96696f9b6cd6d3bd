#include "basic/program_lister.h"

#include <memory>

#include "text/cp866.h"
#include "text/msx_charset.h"
#include "core/number_text.h"
#include "basic/detokenizer.h"
#include "basic/program_survey.h"

namespace {
constexpr uint8_t kMarker = 0xFF;

bool ReadWord(InputFile& image, uint16_t& word) {
    uint8_t low, high;
    if (!image.ReadByte(low) || !image.ReadByte(high)) return false;
    word = static_cast<uint16_t>(low | high << 8);
    return true;
}

ListingEnd EndedEarly(std::optional<uint16_t> lineNumber, bool firstLine) {
    ListingEnd end;
    end.Early = true;
    end.LineNumber = lineNumber;
    end.InFirstLine = firstLine;
    return end;
}

// The lines from the first link on: `body` reads a line's body into its text and says
// whether the body was complete.
template <typename Text, typename ReadBody>
ListingEnd ListLines(InputFile& image, ProgressMeter& progress, Text& text, ReadBody&& body,
                     const ListingLineHandler& line, LineOrder order) {
    const bool checked = order == LineOrder::Increasing;
    std::optional<uint16_t> previous;  // the number of the line before, once there is one
    for (;;) {
        const bool firstLine = !previous;
        uint16_t link, number;
        if (!ReadWord(image, link)) return EndedEarly(std::nullopt, firstLine);
        if (link == 0) return {};
        if (!ReadWord(image, number)) return EndedEarly(std::nullopt, firstLine);
        if (checked && previous && number <= *previous) {
            ListingEnd end;
            end.OutOfOrder = std::pair{number, *previous};
            return end;
        }
        bool complete = body(number);
        progress.Update(image.Position());
        if (!(checked && firstLine && !complete)) line(number, text.View());
        if (!complete) return EndedEarly(number, firstLine);
        if (image.Position() >= image.Size()) return {};
        previous = number;
    }
}

// MSX BASIC's listing, the marker and the line pointers' targets as the survey found them.
ListingEnd ListMsxProgram(InputFile& image, const ProgramSurvey& survey, ProgressMeter& progress,
                          const ListingLineHandler& line, ProgramListing& listing,
                          LineOrder order) {
    uint8_t first;
    if (image.Size() == 0 || (survey.MsxMarker && !image.ReadByte(first))) return {};
    auto text = std::make_unique<MsxLineText>();  // its storage serves every line
    return ListLines(
        image, progress, *text,
        [&](uint16_t number) {
            MsxLineNotes notes;
            bool complete = DetokenizeMsxLine(image, *text, survey.MsxLines, notes);
            if (notes.Cut && listing.CutLines++ == 0) listing.FirstCutLine = number;
            if (notes.LostPointers > 0 && listing.LostPointers == 0) {
                listing.FirstLostPointerLine = number;
            }
            listing.LostPointers += notes.LostPointers;
            return complete;
        },
        line, order);
}

}  // namespace

ListingEnd ListProgram(InputFile& image, ProgressMeter& progress, const ListingLineHandler& line,
                       LineOrder order) {
    uint8_t first;
    if (!image.ReadByte(first)) return {};
    if (first != kMarker) image.StepBack();  // no marker: the first byte starts a line link
    LineText body;  // its storage serves every line
    return ListLines(image, progress, body, [&](uint16_t) { return DetokenizeLine(image, body); },
                     line, order);
}

std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName) {
    std::string text = "The program image " + FileNameToText(imageName) + " ends early";
    if (end.LineNumber) text += ", in line " + IntToText(*end.LineNumber);
    return text;
}

std::string NotAProgramWarning(const ListingEnd& end, std::string_view imageName) {
    std::string reason;
    if (end.OutOfOrder) {
        reason = "line " + IntToText(end.OutOfOrder->first) + " follows line " +
                 IntToText(end.OutOfOrder->second);
    } else if (end.InFirstLine) {
        reason = end.LineNumber ? "it ends inside line " + IntToText(*end.LineNumber) +
                                      ", its first line"
                                : std::string("it ends inside its first line");
    } else {
        return {};
    }
    return FileNameToText(imageName) + " does not look like a BASIC program: " + reason;
}

namespace {

// The dialect to list in, why, and for MSX BASIC what the survey found.
struct ListingPlan {
    BasicDialect Dialect = BasicDialect::Korvet;
    std::string Reason;
    std::optional<ProgramSurvey> Survey;
};

ListingPlan PlanListing(const InputFile& image, DialectChoice choice) {
    ListingPlan plan;
    if (choice == DialectChoice::Korvet) {
        plan.Reason = std::string(DialectName(BasicDialect::Korvet)) + ", as asked";
        return plan;
    }
    plan.Survey = SurveyProgramFile(image.Name());
    if (choice == DialectChoice::Auto) {
        DialectVerdict verdict = ChooseDialect(*plan.Survey);
        plan.Dialect = verdict.Dialect;
        plan.Reason = std::move(verdict.Reason);
    } else {
        plan.Dialect = BasicDialect::Msx;
        plan.Reason = std::string(DialectName(BasicDialect::Msx)) + ", as asked";
    }
    return plan;
}

ProgramListing ListPlanned(InputFile& image, ListingPlan& plan, ProgressMeter& progress,
                           const ListingLineHandler& line, LineOrder order) {
    ProgramListing listing;
    listing.Dialect = plan.Dialect;
    listing.Reason = std::move(plan.Reason);
    listing.End = plan.Dialect == BasicDialect::Msx
                      ? ListMsxProgram(image, *plan.Survey, progress, line, listing, order)
                      : ListProgram(image, progress, line, order);
    return listing;
}

}  // namespace

ProgramListing ListProgramIn(InputFile& image, DialectChoice choice, ProgressMeter& progress,
                             const ListingLineHandler& line, LineOrder order) {
    ListingPlan plan = PlanListing(image, choice);
    return ListPlanned(image, plan, progress, line, order);
}

std::string ListingTextToUtf8(BasicDialect dialect, std::string_view text) {
    return dialect == BasicDialect::Msx ? MsxBytesToText(text) : TapeBytesToText(text);
}

ProgramListing WriteProgramListing(InputFile& image, DialectChoice choice,
                                   const ListingStyle& style, ProgressMeter& progress,
                                   const std::function<void(std::string_view)>& put,
                                   LineOrder order) {
    ListingPlan plan = PlanListing(image, choice);
    const BasicDialect dialect = plan.Dialect;
    ProgramListing listing =
        ListPlanned(image, plan, progress, [&](uint16_t number, std::string_view text) {
            if (style.Utf8) {
                PutListingLine(number, ListingTextToUtf8(dialect, text), style.LineEnd, put);
            } else {
                PutListingLine(number, text, style.LineEnd, put);
            }
        },
        order);
    if (dialect == BasicDialect::Msx && style.EndOfFileMark) {
        put(std::string_view(&kMsxEndOfFile, 1));
    }
    return listing;
}

std::string DialectLine(const ProgramListing& listing, std::string_view imageName) {
    return "Read " + FileNameToText(imageName) + " as " + listing.Reason;
}

std::vector<std::string> ListingWarnings(const ProgramListing& listing,
                                         std::string_view imageName) {
    std::vector<std::string> warnings;
    if (listing.End.Early) warnings.push_back(EarlyEndWarning(listing.End, imageName));
    if (listing.CutLines > 0) {
        warnings.push_back("The program image " + FileNameToText(imageName) + " has " +
                           std::to_string(listing.CutLines) +
                           (listing.CutLines == 1 ? " line" : " lines") + " longer than " +
                           std::to_string(kMaxMsxLineText) +
                           " characters, cut there; the first is line " +
                           IntToText(*listing.FirstCutLine));
    }
    if (listing.LostPointers > 0) {
        std::string_view what =
            listing.LostPointers == 1
                ? " line pointer that leads to no line, listed as its address"
                : " line pointers that lead to no line, listed as their addresses";
        warnings.push_back("The program image " + FileNameToText(imageName) + " has " +
                           std::to_string(listing.LostPointers) + std::string(what) +
                           "; the first is in line " + IntToText(*listing.FirstLostPointerLine));
    }
    return warnings;
}
