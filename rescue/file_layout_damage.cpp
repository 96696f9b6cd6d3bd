// The damage that a file's layout shows, placed at its frames, and the words for it.
#include "rescue/file_builder.h"

// "bytes 300 to 511 are" (of the data).
std::string FileBuilder::RunText(int64_t from, int64_t to) {
    return to - from == 1 ? "byte " + std::to_string(from) + " is"
                          : "bytes " + std::to_string(from) + " to " +
                                std::to_string(to - 1) + " are";
}

// A text's data block of another length than 256: its bytes from `from` to `to` (offsets
// in it) are damage, `missing` of them written as zeros.
void FileBuilder::LayoutNote(RescuedFile& file, size_t size, size_t from, size_t to,
                             size_t missing) {
    const int64_t origin = Parts.back().Origin;
    std::string note = "its data block " + std::to_string(Parts.size() - 1) + " holds " +
                       std::to_string(size) + " of its " + BytesText(kTextBlock) + ": " +
                       RunText(origin + int64_t(from), origin + int64_t(to)) + " damage";
    if (missing > 0) note += ", the " + std::to_string(missing) + " missing written as zeros";
    file.Notes.push_back(note);
}

// The frame at `offset` of the file, in `part`, is damage that its layout shows; one past
// the part's bytes is missing, and stands at the time of its block's end.
void FileBuilder::AddDamage(RescuedFile& file, const Part& part, int64_t offset,
                            FrameDamageKind kind) {
    const MergedBlock& block = *part.Block;
    const auto at = size_t(offset - part.Origin);
    const double time = at < block.Bytes.size() && block.Baud > 0
                            ? block.Start + double(at) * cassette::kFrameBits / block.Baud
                            : block.End;
    std::shared_ptr<const FrameWaveform> waveform;
    if (at >= block.Bytes.size()) waveform = block.CutWaveform;
    file.Damage.push_back({offset, time, block.Take, kind, std::move(waveform)});
}

// The frames of the last part from `from` to `to` (file offsets) are damage: the ones it
// holds out of place, the others missing.
void FileBuilder::AddDamageRun(RescuedFile& file, int64_t from, int64_t to) {
    const Part& part = Parts.back();
    const int64_t held = part.Origin + int64_t(part.Block->Bytes.size());
    for (int64_t offset = from; offset < to; ++offset) {
        AddDamage(file, part, offset,
                  offset < held ? FrameDamageKind::OutOfLayout : FrameDamageKind::Dropout);
    }
}

// A byte of the file that its block did not hold: damage, cut by a dropout.
void FileBuilder::AddCut(RescuedFile& file, const MergedBlock& block, int64_t offset) {
    file.Damage.push_back(
        {offset, block.End, block.Take, FrameDamageKind::Dropout, block.CutWaveform});
}
