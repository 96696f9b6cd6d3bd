// BAS decode on arbitrary program images: any bytes list without a crash or a hang, and
// every image that is not empty gives a listing. The lister as `list` runs it stops where
// the lines stop looking like a program, and says why.
#include <cstdlib>

#include "basic/bas_decode.h"
#include "basic/program_lister.h"
#include "fuzz/fuzz_support.h"

namespace {

size_t CountLines(const std::string& imageName, LineOrder order, ListingEnd& end) {
    InputFile image(imageName);
    SilentReport report;
    ProgressMeter progress(report, image.Size());
    size_t lines = 0;
    end = ListProgram(image, progress, [&](uint16_t, std::string_view) { ++lines; }, order);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "CAS");
    SilentReport report;
    if (!BasDecode(names, report) && size > 0) std::abort();
    if (size > 0) {
        ListingEnd any, checked;
        size_t all = CountLines(names.CasName, LineOrder::Any, any);
        size_t kept = CountLines(names.CasName, LineOrder::Increasing, checked);
        // A program lists whole; a line out of order is not handed out, nor is anything of
        // an image that ends inside its first line.
        bool program = NotAProgramWarning(checked, names.CasName).empty();
        if (program ? kept != all : checked.OutOfOrder ? kept >= all : kept != 0) std::abort();
    }
    return 0;
}
