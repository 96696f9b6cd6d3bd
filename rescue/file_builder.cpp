#include "rescue/file_builder.h"

#include <algorithm>

#include "container/tsx_container.h"
#include "rescue/block_layout.h"

// Silence from a header's end to its data block's leader at most: twice the encoders' gap
// (kGapSamples, 1.5 s; an MSX leaves less). A data block lost between them would add its
// leader, its bytes and one more gap.
constexpr double kMostSilenceBeforeData = 2.0 * cassette::kGapSamples / cassette::kSampleRate;

namespace {

// A block's reading by a take widens the file's reading by that take, or is its first.
void AddReading(RescuedFile& file, const TakeReading& reading) {
    auto at = std::find_if(file.Readings.begin(), file.Readings.end(),
                           [&](const TakeReading& r) { return r.Take >= reading.Take; });
    if (at == file.Readings.end() || at->Take != reading.Take) {
        file.Readings.insert(at, reading);
        return;
    }
    at->Start = std::min(at->Start, reading.Start);
    at->End = std::max(at->End, reading.End);
}

}  // namespace

std::vector<RescuedFile> FileBuilder::Run() {
    std::vector<RescuedFile> files;
    while (At < Blocks.size()) {
        RescuedFile& file = files.emplace_back();
        Parts.clear();
        std::optional<HeaderReading> header = HeaderOf(Blocks[At]);
        if (!header) {
            file.File.Kind = TapeFileKind::Custom;
            const MergedBlock& block = Take(file);
            file.File.Data = block.Bytes;
            // A header whose type bytes read doubtfully is no header by them: the kind and
            // name of this block and of the blocks after it are not known.
            if (TypeBytesDoubtful(block)) Orphan = true;
            file.NoHeader = Orphan;
        } else {
            Orphan = false;
            file.File.Kind = header->Kind;
            const MergedBlock& headerBlock = Take(file, true);
            ReadHeader(file, headerBlock, *header);
            if (!DataFollows()) {
                file.NoData = true;
            } else if (std::optional<std::string> why = NotItsData(file, headerBlock)) {
                file.NoData = true;
                file.Notes.push_back(*why);
                Orphan = true;
            } else {
                switch (header->Kind) {
                    case TapeFileKind::Basic: ReadBasic(file); break;
                    case TapeFileKind::Text: ReadText(file); break;
                    case TapeFileKind::Binary: ReadBinary(file, Take(file)); break;
                    case TapeFileKind::Custom: break;
                }
            }
        }
        Finish(file);
    }
    return files;
}

// Why the block after a header is not its data block, when it is not: it lies too far
// from the header, or it is laid out as another kind's data.
std::optional<std::string> FileBuilder::NotItsData(const RescuedFile& file,
                                                    const MergedBlock& header) {
    const MergedBlock& next = Blocks[At];
    const std::string block =
        "the block after it, at " + SecondsText(next.Start) + ", stands as a file of its own: ";
    // Times of two takes are of two recordings: only one take's tell a distance.
    const double silence = next.Start - next.LeaderSeconds - header.End;
    if (next.Take == header.Take && silence > kMostSilenceBeforeData) {
        return block + "it begins " + SecondsText(silence) + " after the header";
    }
    if (!MayBeDataOf(file.File.Kind, next.Bytes)) {
        return block + "it is not laid out as " + std::string(KindText(file.File.Kind)) +
               " data";
    }
    return std::nullopt;
}

const MergedBlock& FileBuilder::Take(RescuedFile& file, bool header) {
    const MergedBlock& block = Blocks[At++];
    // The data blocks follow each other from the first byte of the addresses or data.
    const int64_t addresses =
        file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
    if (Parts.empty() || Parts.back().Header) NextOrigin = -addresses;
    if (header) {
        Parts.push_back({&block, -kHeaderSize - addresses, true});
    } else {
        Parts.push_back({&block, NextOrigin, false});
        NextOrigin += int64_t(block.Bytes.size());
    }
    BlockPlace& place = file.File.Blocks.emplace_back();
    place.Size = block.Bytes.size();
    place.Header = header;
    place.Timing = MeasuredTsxTiming(block.Baud, block.LeaderSeconds, block.Pause);
    return block;
}

void FileBuilder::Finish(RescuedFile& file) {
    const MergedBlock& first = *Parts.front().Block;
    const MergedBlock& last = *Parts.back().Block;
    file.Take = first.Take;
    file.Start = std::max(0.0, first.Start - first.LeaderSeconds);
    file.End = last.End;
    const bool header = file.File.Kind != TapeFileKind::Custom;
    file.HeaderBaud = header ? first.Baud : 0;
    const MergedBlock& data = header && Parts.size() > 1 ? *Parts[1].Block : first;
    file.Baud = data.Baud;
    file.Level = data.Level;
    file.SignalToNoise = data.SignalToNoise;
    for (const Part& part : Parts) {
        for (size_t bin = 0; bin < kHalfWaveBins; ++bin) {
            file.HalfWaves[bin] += part.Block->HalfWaves[bin];
        }
    }
    // A header whose data block is gone lacks its data from the first byte on: that byte
    // is damage at the time of the cut, the end of the blocks it has.
    const int64_t addresses =
        file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
    const int64_t firstMissing = Parts.size() > 1 ? 0 : -addresses;
    if (file.NoData) AddCut(file, last, firstMissing);
    // The frames that the reading doubted, then the ones that the layout shows.
    std::vector<FrameDamageAt> damage;
    for (const Part& part : Parts) {
        for (FrameDamageAt at : part.Block->Damage) {
            at.Offset += part.Origin;
            damage.push_back(at);
        }
        for (MendedFrame at : part.Block->Mended) {
            at.Offset += part.Origin;
            file.Mended.push_back(at);
        }
        for (const TakeReading& reading : part.Block->Readings) AddReading(file, reading);
    }
    damage.insert(damage.end(), file.Damage.begin(), file.Damage.end());
    std::stable_sort(damage.begin(), damage.end(),
                     [](const auto& a, const auto& b) { return a.Offset < b.Offset; });
    // Each frame once, and only the frames of the file: a program may name the byte after
    // its end (its cut, or a doubtful end mark), and so may a text cut before its end mark;
    // a text's end mark and the padding behind it are not its bytes. Machine code holds its
    // length.
    const int64_t firstOffset = header ? -kHeaderSize - addresses : 0;
    const int64_t size = int64_t(file.File.Data.size());
    // A text's end mark read cleanly ends it; a doubtful one may be a byte of the text read
    // as the mark, so the text's length is in doubt there.
    const std::optional<size_t> mark =
        file.File.Kind == TapeFileKind::Text ? EndMarkAt(last) : std::nullopt;
    const bool endMarked = mark && last.Clean(*mark);
    const int64_t end = file.NoData                                            ? firstMissing + 1
                        : file.File.Kind == TapeFileKind::Binary || endMarked ? size
                                                                              : size + 1;
    file.Damage.clear();
    for (const FrameDamageAt& at : damage) {
        if (at.Offset < firstOffset || at.Offset >= end) continue;
        if (!file.Damage.empty() && file.Damage.back().Offset == at.Offset) continue;
        file.Damage.push_back(at);
    }
}
