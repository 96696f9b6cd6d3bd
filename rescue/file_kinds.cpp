// Each kind's data checked against its block layout: a header's type bytes and name, a BASIC
// image's links, a text's blocks of 256 and its end mark, machine code's addresses.
#include <algorithm>
#include <span>

#include "rescue/block_layout.h"
#include "rescue/file_builder.h"

void FileBuilder::ReadHeader(RescuedFile& file, const MergedBlock& block,
                             const HeaderReading& header) {
    const std::vector<uint8_t>& bytes = block.Bytes;
    std::string& name = file.File.Name;
    for (size_t i = cassette::kTypeByteCount; i < std::min<size_t>(bytes.size(), kHeaderSize);
         ++i) {
        name += static_cast<char>(bytes[i]);
    }
    if (!header.Disagreeing.empty()) {
        for (size_t i : header.Disagreeing) {
            AddDamage(file, Parts.back(), Parts.back().Origin + int64_t(i),
                      FrameDamageKind::OutOfLayout);
        }
        const size_t count = header.Disagreeing.size();
        file.Notes.push_back("its kind is doubtful: " + std::to_string(count) +
                             " of its ten type bytes " + (count == 1 ? "reads" : "read") +
                             " otherwise than " + ByteToHex(header.Type) + "h");
    }
    if (name.size() < size_t(cassette::kTapeNameLength)) {
        file.Notes.push_back("its header block holds " + BytesText(bytes.size()) + " of " +
                             std::to_string(kHeaderSize) +
                             "; the rest of its tape name is taken as blanks");
        name.resize(cassette::kTapeNameLength, ' ');
        for (auto i = int64_t(bytes.size()); i < kHeaderSize; ++i) {
            AddCut(file, block, Parts.back().Origin + i);
        }
    }
    if (bytes.size() > size_t(kHeaderSize) &&
        std::any_of(bytes.begin() + kHeaderSize, bytes.end(), [](uint8_t b) { return b; })) {
        file.Notes.push_back(BytesAre(bytes.size() - kHeaderSize) +
                             " after its header left out");
    }
}

// A BASIC image's links lead from line to line up to its end link: where one leads
// nowhere, a frame was lost or gained ahead of it; where they lead past the block, its
// end is gone. They cannot see a frame lost in its last line or after its end link, nor
// in the line it is cut inside: there its time tells, when it holds more frames.
void FileBuilder::ReadBasic(RescuedFile& file) {
    const MergedBlock& block = Take(file);
    file.File.Data = block.Bytes;
    const BasicLinks links = FollowBasicLinks(block.Bytes);
    const int64_t size = int64_t(block.Bytes.size());
    const bool frameLost = TimeOf(block) == BlockTime::HoldsMoreFrames;
    if (links.Lines < 2 && !links.EndLink) return;  // no program to follow
    if (links.EndLink || links.Cut) {
        if (links.Cut) {
            file.Notes.push_back("its lines run on past the end of its block, at byte " +
                                 std::to_string(links.Broken) + "; its end is lost");
            AddCut(file, block, size);
        }
        if (!frameLost) return;
        const size_t line = links.Cut ? links.Broken : links.Previous;
        const size_t from = FirstDamageFrom(block, line).value_or(line);
        AddDamageRun(file, int64_t(from), size + 1);
        file.Notes.push_back("its block's time holds more frames than its " +
                             BytesText(block.Bytes.size()) + ": a frame was lost; " +
                             RunText(int64_t(from), size) + " out of place");
        return;
    }
    const size_t from = FirstDamageFrom(block, links.Previous).value_or(links.Broken);
    AddDamageRun(file, int64_t(from), size);
    file.Notes.push_back("the link of its line at byte " + std::to_string(links.Broken) +
                         " leads to no line: a frame was lost or gained; " +
                         RunText(int64_t(from), size) + " out of place");
}

// Whether a text's next block follows a silence longer than the one ahead of its first
// data block by half of what a lost block would add (a gap, a leader and its bytes as
// long as the last block's): then one was lost there.
std::optional<std::string> FileBuilder::BlockLostBefore() const {
    if (Parts.size() < 2) return std::nullopt;
    const MergedBlock& next = Blocks[At];
    const MergedBlock& header = *Parts[0].Block;
    const MergedBlock& first = *Parts[1].Block;
    const MergedBlock& last = *Parts.back().Block;
    if (next.Take != header.Take || first.Take != header.Take || last.Take != header.Take) {
        return std::nullopt;
    }
    const double firstSilence = std::max(first.Start - first.LeaderSeconds - header.End, 0.0);
    const double silence = next.Start - next.LeaderSeconds - last.End;
    const double lostBlock = firstSilence + last.LeaderSeconds + (last.End - last.Start);
    if (silence <= firstSilence + lostBlock / 2) return std::nullopt;
    return "a text block may be lost before the block at " + SecondsText(next.Start) +
           ", which stands as a file of its own: " + SecondsText(silence) +
           " of silence lie ahead of it";
}

void FileBuilder::ReadText(RescuedFile& file) {
    std::vector<uint8_t>& data = file.File.Data;
    while (DataFollows()) {
        if (std::optional<std::string> why = BlockLostBefore()) {
            file.Notes.push_back(*why);
            Orphan = true;
            break;
        }
        const MergedBlock& block = Take(file);
        const int64_t origin = Parts.back().Origin;
        const size_t size = block.Bytes.size();
        std::optional<size_t> mark = EndMarkAt(block);
        if (mark) {
            data.insert(data.end(), block.Bytes.begin(),
                        block.Bytes.begin() + ptrdiff_t(*mark));
            auto rest = std::span(block.Bytes).subspan(*mark);
            auto kept = size_t(std::count(rest.begin(), rest.end(), cassette::kEndOfText));
            if (kept < rest.size()) {
                file.Notes.push_back(BytesAre(rest.size() - 1) +
                                     " after its end mark 1Ah left out");
            }
            // The last block is 256 bytes and one more end mark, as the encoders write
            // it, or the 256 alone: one a few frames shorter lost them, and the text lost
            // them where its damage begins (or from its start), unless that is after the
            // mark; one cut shorter lost end marks only, and so did one short at its end
            // (its bytes fill its time, or the recording's end cut it). A 256 read cleanly
            // lacks nothing, unless its time holds more.
            const BlockTime time = TimeOf(block);
            const size_t first = DoubtFrom(block, 0, size, kTextBlock + 1);
            const bool whole = ShortAtItsEnd(block) ||
                               (size == kTextBlock && !FirstDamageFrom(block, 0) &&
                                time != BlockTime::HoldsMoreFrames);
            if (!whole && size <= kTextBlock && size + kMostFramesMissed > kTextBlock &&
                first < *mark) {
                const size_t missing = kTextBlock + 1 - size;
                data.insert(data.end(), missing, 0);
                AddDamageRun(file, origin + int64_t(first), origin + int64_t(*mark + missing));
                LayoutNote(file, size, first, *mark + missing, missing);
            }
            return;
        }
        // A text block is 256 bytes long; the last one, without the end mark, was cut.
        if (size == kTextBlock || !DataFollows()) {
            data.insert(data.end(), block.Bytes.begin(), block.Bytes.end());
            continue;
        }
        // One of another length amid the text lost or gained frames: its bytes from its
        // first damaged frame on may be out of place, and the text goes on from 256. One
        // shorter whose bytes fill its time lacks its last frames only.
        const size_t held = std::min(size, kTextBlock);
        const bool shortAtItsEnd = size < kTextBlock && ShortAtItsEnd(block);
        const size_t from =
            shortAtItsEnd ? held : std::min(DoubtFrom(block, 0, size, kTextBlock), held);
        data.insert(data.end(), block.Bytes.begin(), block.Bytes.begin() + ptrdiff_t(held));
        data.resize(size_t(origin) + kTextBlock, 0);
        AddDamageRun(file, origin + int64_t(from), origin + int64_t(kTextBlock));
        LayoutNote(file, size, from, kTextBlock, kTextBlock - held);
        NextOrigin = origin + int64_t(kTextBlock);
    }
    // Its end is gone: damage at the cut.
    file.Notes.push_back("its text has no end mark 1Ah; it ends with its last block");
    AddCut(file, *Parts.back().Block, int64_t(data.size()));
}

void FileBuilder::ReadBinary(RescuedFile& file, const MergedBlock& block) {
    TapeFile& tapeFile = file.File;
    const std::vector<uint8_t>& bytes = block.Bytes;
    const size_t addresses = kBinaryAddressBytes;
    auto byteAt = [&](size_t i) -> uint16_t { return i < bytes.size() ? bytes[i] : 0; };
    auto word = [&](size_t i) { return static_cast<uint16_t>(byteAt(i) | byteAt(i + 1) << 8); };
    if (bytes.size() < addresses) {
        file.Notes.push_back("its data block holds " + BytesText(bytes.size()) +
                             ", too short for its three addresses; the missing ones are 0");
        for (size_t i = bytes.size(); i < addresses; ++i) {
            AddCut(file, block, int64_t(i) - int64_t(addresses));
        }
    }
    tapeFile.Start = word(0);
    tapeFile.End = word(2);
    tapeFile.Exec = word(4);
    const size_t held = bytes.size() > addresses ? bytes.size() - addresses : 0;
    if (tapeFile.End < tapeFile.Start) {
        const size_t room = size_t(0x10000) - tapeFile.Start;
        const size_t kept = std::min(held, room);
        file.Notes.push_back("its end address " + AddressText(tapeFile.End) +
                             " lies below its start address " + AddressText(tapeFile.Start) +
                             "; the " + BytesText(kept) + " of its block are kept");
        if (kept == 0) {
            file.NoData = true;
            return;
        }
        tapeFile.End = static_cast<uint16_t>(tapeFile.Start + kept - 1);
    }
    const size_t length = size_t(tapeFile.End) - tapeFile.Start + 1;
    auto image = std::span(bytes).subspan(std::min(bytes.size(), addresses));
    tapeFile.Data.assign(image.begin(), image.begin() + ptrdiff_t(std::min(length, held)));
    // Its addresses give its length: a block of another length lost or gained frames
    // from its first damaged one on, unless it is short at its end (its bytes fill its time,
    // or the recording's end cut it): then it lacks its last frames only.
    const bool shortAtItsEnd = held < length && ShortAtItsEnd(block);
    if (held != length && bytes.size() >= addresses && !shortAtItsEnd) {
        const size_t from =
            DoubtFrom(block, addresses, bytes.size(), addresses + length) - addresses;
        if (from < std::min(held, length)) {
            AddDamageRun(file, int64_t(from), int64_t(std::min(held, length)));
            file.Notes.push_back("its block holds " + std::to_string(held) + " of the " +
                                 BytesText(length) + " its addresses give: " +
                                 RunText(int64_t(from), int64_t(std::min(held, length))) +
                                 " out of place");
        }
    }
    if (held < length) {
        file.Notes.push_back("its data block ends after " + std::to_string(held) + " of its " +
                             BytesText(length) + "; the rest is written as zeros");
        tapeFile.Data.resize(length, 0);
        for (size_t i = held; i < length; ++i) AddCut(file, block, int64_t(i));
    } else if (std::any_of(image.begin() + ptrdiff_t(length), image.end(),
                           [](uint8_t b) { return b; })) {
        file.Notes.push_back(BytesAre(held - length) + " after its end address " +
                             AddressText(tapeFile.End) + " left out");
    }
}
