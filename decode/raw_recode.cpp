// Raw recode: every sample reduced to its sign, as +5000, -5000 or 0.
#include <algorithm>
#include <bit>
#include <cstring>

#include "app/cp866.h"
#include "app/file_step.h"
#include "decode/decoders.h"
#include "encode/cassette.h"

namespace {

constexpr size_t kProgressBlock = 512;  // progress is set once per block of this size
constexpr size_t kReadSize = 128 * kProgressBlock;

void SquareSamples(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i + 1 < count; i += 2) {
        int16_t sample;
        std::memcpy(&sample, bytes + i, 2);  // little-endian host
        int16_t squared = sample > 0 ? cassette::kHigh : sample < 0 ? cassette::kLow : 0;
        std::memcpy(bytes + i, &squared, 2);
    }
}

void Recode(InputFile& input, OutputFile& output, StepReport& report) {
    static_assert(std::endian::native == std::endian::little);
    ProgressMeter progress(report, input.Size());
    uint8_t block[kReadSize];
    uint64_t position = 0;
    for (size_t got; (got = input.Read(block, kReadSize)) > 0;) {
        SquareSamples(block, got);  // an odd last byte stays as it was
        output.Write(block, got);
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
