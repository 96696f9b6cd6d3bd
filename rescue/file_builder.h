// The blocks lined up from the takes put together into files, as the containers do, but
// keeping every file whatever it lacks: the builder and its state, shared by the files that
// put the blocks together (file_builder), check each kind against its layout (file_kinds)
// and place the damage that the layout shows (file_layout_damage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "format/cassette.h"
#include "rescue/block_evidence.h"
#include "rescue/rescued_tape.h"
#include "rescue/take_alignment.h"

constexpr int64_t kHeaderSize = cassette::kTypeByteCount + cassette::kTapeNameLength;
constexpr size_t kTextBlock = cassette::kTextBlockSize;

inline std::string BytesAre(uint64_t count) {
    return BytesText(count) + " " + std::string(IsOrAre(count));
}

inline std::string SecondsText(double seconds) { return FixedText(seconds, 2) + " s"; }

class FileBuilder {
public:
    explicit FileBuilder(std::vector<MergedBlock> blocks) : Blocks(std::move(blocks)) {}

    std::vector<RescuedFile> Run();

private:
    struct Part {
        const MergedBlock* Block;
        int64_t Origin;  // the offset in the file of its first byte
        bool Header;
    };

    bool DataFollows() const { return At < Blocks.size() && !HeaderOf(Blocks[At]); }
    std::optional<std::string> NotItsData(const RescuedFile& file, const MergedBlock& header);
    const MergedBlock& Take(RescuedFile& file, bool header = false);
    void Finish(RescuedFile& file);

    // Each kind's data checked against its block layout (file_kinds.cpp).
    void ReadHeader(RescuedFile& file, const MergedBlock& block, const HeaderReading& header);
    void ReadBasic(RescuedFile& file);
    void ReadText(RescuedFile& file);
    std::optional<std::string> BlockLostBefore() const;
    void ReadBinary(RescuedFile& file, const MergedBlock& block);

    // The damage that the layout shows, and its words (file_layout_damage.cpp).
    static std::string RunText(int64_t from, int64_t to);
    void LayoutNote(RescuedFile& file, size_t size, size_t from, size_t to, size_t missing);
    static void AddDamage(RescuedFile& file, const Part& part, int64_t offset,
                          FrameDamageKind kind);
    void AddDamageRun(RescuedFile& file, int64_t from, int64_t to);
    static void AddCut(RescuedFile& file, const MergedBlock& block, int64_t offset);

    std::vector<MergedBlock> Blocks;
    size_t At = 0;
    bool Orphan = false;  // the blocks up to the next header follow one that was turned away
    std::vector<Part> Parts;  // the blocks of the file being built
    int64_t NextOrigin = 0;   // of its next data block
};
