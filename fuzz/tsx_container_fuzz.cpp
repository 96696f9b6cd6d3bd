// The .tsx reader on arbitrary bytes, behind the signature and the version so that the
// fuzzer works on the blocks.
#include <vector>

#include "container/tsx_container.h"
#include "core/step_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(kTsxSignature.begin(), kTsxSignature.end());
    bytes.push_back(kTsxMajorVersion);
    bytes.push_back(kTsxMinorVersion);
    bytes.insert(bytes.end(), data, data + size);
    std::vector<std::string> warnings;
    try {
        TapeContents tape = ReadTsx(bytes, warnings);
        WriteTsx(tape, 1200);
    } catch (const StepFailure&) {
    }
    return 0;
}
