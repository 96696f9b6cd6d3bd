// Phase 1 on arbitrary samples.
#include "decode/decoders.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "MSR");
    SilentReport report;
    Phase1Decode(names, report);
    return 0;
}
