// Phase 1: the length of every negative half-wave becomes a symbol, '1' for the high
// tone, '0' for the low tone; other lengths are dropped.
#include <array>

#include "app/cp866.h"
#include "app/file_step.h"
#include "decode/decoders.h"

namespace {

constexpr size_t kReadSize = 64 * 1024;  // even: a block never splits a sample

// The symbol of a run of negative samples, by its 8-bit (wrapping) length; 0 for none.
constexpr std::array<char, 256> MakeSymbols() {
    std::array<char, 256> symbols{};
    for (int length = 6; length <= 13; ++length) symbols[length] = '1';
    for (int length = 15; length <= 29; ++length) symbols[length] = '0';
    return symbols;
}
constexpr std::array<char, 256> kSymbols = MakeSymbols();

void Classify(InputFile& input, OutputFile& output, StepReport& report) {
    ProgressMeter progress(report, input.Size() / 2);  // an odd last byte is no sample
    uint8_t block[kReadSize];
    uint8_t run = 0;  // wraps at 256, as the run counter always has
    uint64_t samples = 0;
    for (size_t got; (got = input.Read(block, kReadSize)) > 1;) {
        // Only the sign matters: bit 7 of the high byte of each little-endian sample.
        for (size_t i = 1; i < got; i += 2) {
            if (block[i] & 0x80) {
                ++run;
            } else {
                if (char symbol = kSymbols[run]) output.WriteByte(static_cast<uint8_t>(symbol));
                run = 0;
            }
            progress.Update(++samples);
        }
    }
}

}  // namespace

bool Phase1Decode(StepNames& names, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.MsrName = DerivedName(names.FileName, "MSR");
    log("Process phase 1 file " + FileNameToText(names.MsrName) + " decode");
    names.Tx1Name = DerivedName(names.FileName, "TX1");
    log("Set output file " + FileNameToText(names.Tx1Name));
    log("Please wait...It's a very long operation");
    FileStep step{"Phase 1 decode", names.MsrName, names.Tx1Name, nullptr,
                  [&](InputFile& input, OutputFile& output) { Classify(input, output, report); }};
    return RunFileStep(step, report);
}
