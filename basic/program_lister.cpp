#include "basic/program_lister.h"

#include "text/cp866.h"
#include "core/number_text.h"
#include "basic/detokenizer.h"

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
}  // namespace

ListingEnd ListProgram(InputFile& image, ProgressMeter& progress,
                       const std::function<void(uint16_t, std::string_view)>& line,
                       LineOrder order) {
    const bool checked = order == LineOrder::Increasing;
    uint8_t first;
    if (!image.ReadByte(first)) return {};
    if (first != kMarker) image.StepBack();  // no marker: the first byte starts a line link
    LineText body;  // its storage serves every line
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
        bool complete = DetokenizeLine(image, body);
        progress.Update(image.Position());
        if (!(checked && firstLine && !complete)) line(number, body.View());
        if (!complete) return EndedEarly(number, firstLine);
        if (image.Position() >= image.Size()) return {};
        previous = number;
    }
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
