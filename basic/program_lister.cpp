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
}  // namespace

ListingEnd ListProgram(InputFile& image, ProgressMeter& progress,
                       const std::function<void(uint16_t, std::string_view)>& line) {
    uint8_t first;
    if (!image.ReadByte(first)) return {};
    if (first != kMarker) image.StepBack();  // no marker: the first byte starts a line link
    LineText body;  // its storage serves every line
    for (;;) {
        uint16_t link, number;
        if (!ReadWord(image, link)) return {true, std::nullopt};
        if (link == 0) return {};
        if (!ReadWord(image, number)) return {true, std::nullopt};
        bool complete = DetokenizeLine(image, body);
        progress.Update(image.Position());
        line(number, body.View());
        if (!complete) return {true, number};
        if (image.Position() >= image.Size()) return {};
    }
}

std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName) {
    std::string text = "The program image " + FileNameToText(imageName) + " ends early";
    if (end.LineNumber) text += ", in line " + IntToText(*end.LineNumber);
    return text;
}
