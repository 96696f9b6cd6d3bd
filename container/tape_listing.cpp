#include "text/cp866.h"
#include "container/containers.h"
#include "container/tsx_container.h"

namespace {

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// "  2  machine code  "LOADER"  512 bytes, 9000h to 91FFh, exec 9000h"
std::string FileLine(const TapeFile& file, size_t number) {
    std::string line = Padded(std::string(2, ' ') + std::to_string(number), 5);
    line += Padded(std::string(KindText(file.Kind)), 14);
    if (file.Kind == TapeFileKind::Custom) {
        line.append(10, ' ');
    } else {
        line += '"';
        line += TapeBytesToText(file.Name);
        line += "\"  ";
    }
    line += BytesText(file.Data.size());
    if (file.Kind == TapeFileKind::Binary) {
        line += ", " + AddressText(file.Start) + " to " + AddressText(file.End) + ", exec " +
                AddressText(file.Exec);
    }
    return line;
}

std::string TimingText(const KcsTiming& timing) {
    auto pulses = [](int count) { return std::to_string(count == 0 ? 16 : count); };
    std::string text = "; ";
    text += std::to_string(TsxBaud(timing)) + " baud: 0 bit " + pulses(timing.BitLayout >> 4);
    text +=
        " x " + std::to_string(timing.ZeroPulse) + " T, 1 bit " + pulses(timing.BitLayout & 0x0F);
    text +=
        " x " + std::to_string(timing.OnePulse) + " T; pilot " + std::to_string(timing.PilotCount);
    text +=
        " x " + std::to_string(timing.PilotPulse) + " T; pause " + std::to_string(timing.PauseMs);
    return text + " ms";
}

std::string BlockLine(const BlockPlace& place) {
    std::string line = place.Header ? "       header block at " : "       data block at ";
    line += std::to_string(place.Offset) + ": " + BytesText(place.Size);
    if (place.Timing) line += TimingText(*place.Timing);
    return line;
}

// A file that no container held: the blocks that pack would give it.
std::vector<std::string> PlannedBlockLines(const TapeFile& file) {
    std::vector<std::string> lines;
    if (file.Kind != TapeFileKind::Custom) {
        lines.push_back("       header block: " + BytesText(std::tuple_size_v<HeaderBlock>));
    }
    for (const std::vector<uint8_t>& block : DataBlocksOf(file)) {
        lines.push_back("       data block: " + BytesText(block.size()));
    }
    return lines;
}

}  // namespace

std::vector<std::string> DescribeTape(const std::string& path, const LoadedTape& tape) {
    const std::vector<TapeFile>& files = tape.Contents.Files;
    std::vector<std::string> lines{FileNameToText(path) + ": " +
                                   std::string(FormatText(tape.Format)) + ", " +
                                   FilesText(files.size())};
    for (const std::string& note : tape.Contents.Notes) lines.push_back("  " + note);
    for (size_t i = 0; i < files.size(); ++i) {
        lines.push_back(FileLine(files[i], i + 1));
        if (files[i].Blocks.empty()) {
            for (std::string& line : PlannedBlockLines(files[i])) lines.push_back(std::move(line));
        }
        for (const BlockPlace& place : files[i].Blocks) lines.push_back(BlockLine(place));
    }
    return lines;
}
