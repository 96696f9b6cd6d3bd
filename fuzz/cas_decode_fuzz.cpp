// The block parser on arbitrary bytes. Most inputs are mostly '0' and '1', so that the
// fuzzer reaches the header block and the three kinds of data block.
#include <vector>

#include "decode/decoders.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bits(data, data + size);
    if (size > 0 && data[0] % 4 != 0) {
        // Keep low bit patterns as bit characters, but let other bytes through too.
        for (size_t i = 1; i < size; ++i) {
            if (bits[i] < 0x80) bits[i] = (bits[i] & 1) ? '1' : '0';
        }
    }
    StepNames names = NamesWithInput(bits.data(), bits.size(), "TX2");
    SilentReport report;
    CasDecode(names, report, "Decode > Rescue tape");
    return 0;
}
