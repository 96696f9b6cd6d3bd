// Phase 2 on arbitrary bytes.
#include "decode/decoders.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "TX1");
    SilentReport report;
    Phase2Decode(names, report);
    return 0;
}
