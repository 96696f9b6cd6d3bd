// Phase 1: the length of every negative half-wave becomes a symbol, '1' for the high
// tone, '0' for the low tone; other lengths are dropped.
#include <algorithm>
#include <array>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "decode/decoders.h"

namespace {

constexpr size_t kReadSize = 256 * 1024;  // even, and read past the file buffer

// The symbol of a run of negative samples, by its 8-bit (wrapping) length; 0 for none.
constexpr std::array<char, 256> MakeSymbols() {
    std::array<char, 256> symbols{};
    for (int length = 6; length <= 13; ++length) symbols[length] = '1';
    for (int length = 15; length <= 29; ++length) symbols[length] = '0';
    return symbols;
}
constexpr std::array<char, 256> kSymbols = MakeSymbols();

// In stretches of samples up to the next change of the progress, so that the inner loop
// only follows the signs. Returns the number of symbols written.
uint64_t Classify(InputFile& input, OutputFile& output, StepReport& report) {
    ProgressMeter progress(report, input.Size() / 2);  // an odd last byte is no sample
    AlignedBuffer block(kReadSize);
    AlignedBuffer symbols(kReadSize / 2);
    uint8_t run = 0;  // wraps at 256, as the run counter always has
    uint64_t samples = 0;
    uint64_t symbolCount = 0;
    for (size_t got; (got = input.Read(block.Data(), kReadSize)) > 1;) {
        const size_t count = got / 2;
        size_t done = 0;
        while (done < count) {
            uint64_t due = std::max(progress.DuePosition(), samples + 1);
            size_t stretch = static_cast<size_t>(std::min<uint64_t>(count - done, due - samples));
            size_t written = 0;
            uint8_t* out = symbols.Data();
            // Only the sign matters: bit 7 of the high byte of each little-endian sample.
            const uint8_t* high = block.Data() + 2 * done + 1;
            for (size_t i = 0; i < stretch; ++i) {
                if (high[2 * i] & 0x80) {
                    ++run;
                } else {  // a run ends at a sample >= 0
                    char symbol = kSymbols[run];
                    out[written] = static_cast<uint8_t>(symbol);
                    written += symbol != 0;
                    run = 0;
                }
            }
            output.Write(out, written);
            symbolCount += written;
            done += stretch;
            samples += stretch;
            progress.Update(samples);
        }
    }
    return symbolCount;
}

}  // namespace

bool Phase1Decode(StepNames& names, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.MsrName = DerivedName(names.FileName, "MSR");
    names.Tx1Name = DerivedName(names.FileName, "TX1");
    uint64_t symbols = 0;
    FileStep step{"Phase 1 decode", names.MsrName, names.Tx1Name, nullptr,
                  [&](InputFile& input, OutputFile& output) {
                      symbols = Classify(input, output, report);
                  },
                  [&] {
                      log("Process phase 1 file " + FileNameToText(names.MsrName) + " decode");
                      log("Set output file " + FileNameToText(names.Tx1Name));
                      log("Please wait...It's a very long operation");
                  }};
    if (!RunFileStep(step, report)) return false;
    // Silence, or nothing of the two tones: the empty TX1 stands, but say why it is empty
    // before Phase 2 refuses it.
    if (symbols == 0) {
        report.AddLine(WarningLine(FileNameToText(names.MsrName) + " holds no tape signal"));
    }
    return true;
}
