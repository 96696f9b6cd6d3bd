#include "container/cas_container.h"

#include <algorithm>

#include "core/step_frame.h"

namespace {

std::vector<size_t> MarkerOffsets(std::span<const uint8_t> bytes) {
    std::vector<size_t> offsets;
    for (auto at = bytes.begin();;) {
        at = std::search(at, bytes.end(), kCasMarker.begin(), kCasMarker.end());
        if (at == bytes.end()) return offsets;
        offsets.push_back(static_cast<size_t>(at - bytes.begin()));
        at += kCasMarker.size();
    }
}

std::string MarkerText() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : kCasMarker) {
        if (!text.empty()) text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace

std::optional<size_t> FirstCasMarker(std::span<const uint8_t> bytes) {
    auto at = std::search(bytes.begin(), bytes.end(), kCasMarker.begin(), kCasMarker.end());
    if (at == bytes.end()) return std::nullopt;
    return static_cast<size_t>(at - bytes.begin());
}

TapeContents ReadCas(std::span<const uint8_t> bytes, std::vector<std::string>& warnings) {
    std::vector<size_t> markers = MarkerOffsets(bytes);
    if (markers.empty()) throw StepFailure{"it holds no block marker " + MarkerText()};
    if (markers.front() > 0) {
        warnings.push_back(BytesText(markers.front()) + " before the first block marker " +
                           std::string(IsOrAre(markers.front())) + " ignored");
    }
    auto offGrid =
        std::find_if(markers.begin(), markers.end(), [](size_t at) { return at % kCasGrid != 0; });
    if (offGrid != markers.end()) {
        auto count =
            std::count_if(offGrid, markers.end(), [](size_t at) { return at % kCasGrid != 0; });
        warnings.push_back(
            count == 1 ? "the block marker at offset " + std::to_string(*offGrid) +
                             " is off the 8-byte grid"
                       : std::to_string(count) +
                             " block markers are off the 8-byte grid, the first at offset " +
                             std::to_string(*offGrid));
    }
    std::vector<FoundBlock> blocks;
    for (size_t i = 0; i < markers.size(); ++i) {
        size_t begin = markers[i] + kCasMarker.size();
        size_t end = i + 1 < markers.size() ? markers[i + 1] : bytes.size();
        if (begin == end) {
            warnings.push_back("the empty block at offset " + std::to_string(markers[i]) +
                               " is ignored");
            continue;
        }
        FoundBlock& block = blocks.emplace_back();
        block.Place.Offset = markers[i];
        block.Place.Size = end - begin;
        block.Bytes.assign(bytes.begin() + static_cast<ptrdiff_t>(begin),
                           bytes.begin() + static_cast<ptrdiff_t>(end));
    }
    return FilesOfBlocks(std::move(blocks), warnings);
}

std::vector<uint8_t> WriteCas(const TapeContents& tape) {
    std::vector<uint8_t> out;
    auto put = [&out](std::span<const uint8_t> block) {
        out.insert(out.end(), kCasMarker.begin(), kCasMarker.end());
        out.insert(out.end(), block.begin(), block.end());
        out.resize((out.size() + kCasGrid - 1) / kCasGrid * kCasGrid, 0);
    };
    for (const TapeFile& file : tape.Files) {
        if (file.Kind != TapeFileKind::Custom) put(HeaderBlockOf(file));
        for (const std::vector<uint8_t>& block : DataBlocksOf(file)) put(block);
    }
    return out;
}
