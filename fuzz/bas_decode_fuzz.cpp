// BAS decode on arbitrary program images: any bytes list without a crash or a hang, and
// every image that is not empty gives a listing.
#include <cstdlib>

#include "basic/bas_decode.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "CAS");
    SilentReport report;
    if (!BasDecode(names, report) && size > 0) std::abort();
    return 0;
}
