// Raw recode: every sample reduced to its sign, as +5000, -5000 or 0.
#include <algorithm>
#include <bit>

#include "text/cp866.h"
#include "core/file_step.h"
#include "decode/decoders.h"
#include "encode/cassette.h"

namespace {

constexpr size_t kProgressBlock = 512;  // progress is set once per block of this size
constexpr size_t kReadSize = 512 * kProgressBlock;  // read and written past the file buffers

// Branch-free, so that the compiler can square many samples at once.
void SquareSamples(int16_t* samples, size_t count) {
    static_assert(cassette::kHigh == -cassette::kLow);
    for (size_t i = 0; i < count; ++i) {
        int sign = (samples[i] > 0) - (samples[i] < 0);
        samples[i] = static_cast<int16_t>(sign * cassette::kHigh);
    }
}

void Recode(InputFile& input, OutputFile& output, StepReport& report) {
    static_assert(std::endian::native == std::endian::little);
    ProgressMeter progress(report, input.Size());
    AlignedBuffer buffer(kReadSize);
    uint8_t* bytes = buffer.Data();
    auto block = reinterpret_cast<int16_t*>(bytes);  // little-endian, as the host keeps them
    uint64_t position = 0;
    for (size_t got; (got = input.Read(bytes, kReadSize)) > 0;) {
        SquareSamples(block, got / 2);  // an odd last byte stays as it was
        output.Write(bytes, got);
        for (size_t done = 0; done < got; done += kProgressBlock) {
            progress.Update(position + std::min(done + kProgressBlock, got));
        }
        position += got;
    }
}

}  // namespace

bool RawRecode(StepNames& names, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    log("Open file " + FileNameToText(names.FileName) + " for recode");
    names.MsrName = DerivedName(names.FileName, "MSR");
    log("Write to " + FileNameToText(names.MsrName));
    FileStep step{"Recode RAW file", names.FileName, names.MsrName, nullptr,
                  [&](InputFile& input, OutputFile& output) { Recode(input, output, report); }};
    if (!RunFileStep(step, report)) return false;
    log("You can rename *.MSR file to *.RAW file for writing to cassette");
    return true;
}
