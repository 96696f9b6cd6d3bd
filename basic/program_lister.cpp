#include "basic/program_lister.h"

#include "app/cp866.h"
#include "app/text.h"
#include "basic/detokenizer.h"

namespace {
constexpr uint8_t kMarker = 0xFF;

bool ReadWord(InputFile& image, uint16_t& word) {
    uint8_t bytes[2];
    if (image.Read(bytes, 2) < 2) return false;
    word = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}
}  // namespace

ListingEnd ListProgram(InputFile& image, ProgressMeter& progress,
                       const std::function<void(uint16_t, std::string_view)>& line) {
    uint8_t first;
    if (!image.ReadByte(first)) return {};
    if (first != kMarker) image.StepBack();  // no marker: the first byte starts a line link
    DetokenizedLine body;  // its storage serves every line
    for (;;) {
        uint16_t link, number;
        if (!ReadWord(image, link)) return {true, std::nullopt};
        if (link == 0) return {};
        if (!ReadWord(image, number)) return {true, std::nullopt};
        DetokenizeLine(image, body);
        progress.Update(image.Position());
        line(number, body.Text);
        if (!body.Complete) return {true, number};
        if (image.Position() >= image.Size()) return {};
    }
}

std::string EarlyEndWarning(const ListingEnd& end, std::string_view imageName) {
    std::string text = "The program image " + FileNameToText(imageName) + " ends early";
    if (end.LineNumber) text += ", in line " + IntToText(*end.LineNumber);
    return text;
}
