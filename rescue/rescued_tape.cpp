/*
 * Lines up the takes' blocks, drops echoes and builds files from the rest; also places a frame's
 * offset within its file.
 */
#include "rescue/rescued_tape.h"

#include "rescue/file_builder.h"
#include "rescue/print_through.h"
#include "rescue/take_alignment.h"

FramePlace FramePlaceOf(const RescuedFile& file, int64_t offset) {
    const int64_t addresses =
        file.File.Kind == TapeFileKind::Binary ? int64_t(kBinaryAddressBytes) : 0;
    // Machine code at -22: -22 + 16 + 6 is header byte 0.
    if (offset < -addresses) return {FramePlace::Header, offset + kHeaderSize + addresses};
    if (offset < 0) return {FramePlace::Addresses, offset + addresses};
    return {FramePlace::Data, offset};
}

std::vector<RescuedFile> RescueFiles(const std::vector<Take>& takes, PrintThrough* echoes) {
    std::vector<MergedBlock> blocks = LineUpTakes(takes);
    // Before the builder, which takes the blocks over, echoes included.
    const PrintThrough found = PassOverEchoes(blocks);
    if (echoes) *echoes = found;
    return FileBuilder(std::move(blocks)).Run();
}
