// The .cas reader on arbitrary bytes. Inputs whose first byte is even get the block marker
// spliced in at the places their bytes name, so that the fuzzer reaches headers and data.
#include <vector>

#include "container/cas_container.h"
#include "core/step_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 0 && data[0] % 2 == 0) {
        for (size_t i = 1; i + kCasMarker.size() <= bytes.size(); i += 1 + data[i] % 32) {
            if (data[i] % 4 == 0) std::copy(kCasMarker.begin(), kCasMarker.end(), bytes.begin() + i);
        }
    }
    std::vector<std::string> warnings;
    try {
        TapeContents tape = ReadCas(bytes, warnings);
        std::vector<uint8_t> written = WriteCas(tape);  // what was read can be written
        if (written.size() % kCasGrid != 0) __builtin_trap();
    } catch (const StepFailure&) {
    }
    return 0;
}
