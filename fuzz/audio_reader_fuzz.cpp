// The audio reader on arbitrary files: whatever the sound file library makes of them, the
// reader gives its blocks and comes to an end, or refuses the file.
#include "audio/recording_source.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "WAV");
    // The choice from the size, so that the file's first bytes stay free for its header.
    const ChannelChoice choices[] = {ChannelChoice::Strongest, ChannelChoice::Left,
                                     ChannelChoice::Right, ChannelChoice::Mix};
    try {
        RecordingSource source(DerivedName(names.FileName, "WAV"), choices[size % 4]);
        for (auto block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
        }
    } catch (const StepFailure&) {
    } catch (const FileError&) {
    }
    return 0;
}
