// Shared by the rescue tests: a tape's blocks as a rescue decoder would find them on a take,
// with the times of a real recording, and damage put where a test wants it.
#pragma once

#include <string>
#include <vector>

#include "container/tape.h"
#include "rescue/takes.h"
#include "container_support.h"
#include "test_support.h"

// Lays out the blocks of every file as the encoders do, each behind its leader: a long
// leader of two seconds ahead of a header, a short one of half a second ahead of a data block,
// and a second of silence between the blocks.
inline std::vector<RescuedBlock> TapeBlocks(const TapeContents& tape, double baud = 1200,
                                            double start = 0.5) {
    std::vector<RescuedBlock> blocks;
    double at = start;
    auto add = [&](std::vector<uint8_t> bytes, double leader) {
        RescuedBlock& block = blocks.emplace_back();
        block.LeaderSeconds = leader;
        block.Start = at + leader;
        block.Baud = baud;
        block.End = block.Start + double(bytes.size()) * 11 / baud;
        block.Bytes = std::move(bytes);
        at = block.End + 1.0;
    };
    for (const TapeFile& file : tape.Files) {
        if (file.Kind != TapeFileKind::Custom) {
            HeaderBlock header = HeaderBlockOf(file);
            add({header.begin(), header.end()}, 2.0);
        }
        std::vector<std::vector<uint8_t>> data = DataBlocksOf(file);
        // A text's last block ends with one more end mark, as the MSX and the encoders write it.
        if (file.Kind == TapeFileKind::Text) data.back().push_back(cassette::kEndOfText);
        for (std::vector<uint8_t>& block : data) add(std::move(block), 0.5);
    }
    return blocks;
}

// The time of a block's frame as TapeBlocks lays it out.
inline double FrameTime(const RescuedBlock& block, size_t offset) {
    return block.Start + double(offset) * 11 / block.Baud;
}

// Frame `offset` of the block read as `value` and doubtful for `kind`.
inline void Damage(RescuedBlock& block, size_t offset, uint8_t value,
                   FrameDamageKind kind = FrameDamageKind::BadStopBit) {
    block.Bytes[offset] = value;
    FrameDamage damage{offset, FrameTime(block, offset), kind, nullptr};
    auto at = std::find_if(block.Damage.begin(), block.Damage.end(),
                           [&](const FrameDamage& d) { return d.Offset > offset; });
    block.Damage.insert(at, damage);
}

// The block cut at `offset` by a dropout: its bytes from there on are gone.
inline void Cut(RescuedBlock& block, size_t offset) {
    block.Bytes.resize(offset);
    block.End = FrameTime(block, offset);
    block.Damage.push_back({offset, block.End, FrameDamageKind::Dropout, nullptr});
}

inline Take MakeTake(std::string recording, std::vector<RescuedBlock> blocks, int channel = 0,
                     int channels = 1) {
    Take take;
    take.Recording = std::move(recording);
    take.Channel = channel;
    take.Channels = channels;
    take.Blocks = std::move(blocks);
    return take;
}
