// Phase 2: a '1' bit arrives as two '1' symbols, a '0' bit as one '0'. Keep every '0'
// and the first of each pair of ones; every '0' restarts the pairing.
#include "app/cp866.h"
#include "app/file_step.h"
#include "decode/decoders.h"

namespace {

void PairSymbols(InputFile& input, OutputFile& output, StepReport& report) {
    ProgressMeter progress(report, input.Size());
    bool waitingForPartner = false;
    uint64_t position = 0;
    for (auto chunk = input.ReadChunk(); !chunk.empty(); chunk = input.ReadChunk()) {
        for (uint8_t symbol : chunk) {
            progress.Update(++position);  // set before the symbol is handled
            if (symbol == '0') {
                output.WriteByte(symbol);
                waitingForPartner = false;
            } else if (waitingForPartner) {
                waitingForPartner = false;
            } else {
                output.WriteByte(symbol);
                waitingForPartner = true;
            }
        }
    }
}

}  // namespace

bool Phase2Decode(StepNames& names, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.Tx1Name = DerivedName(names.FileName, "TX1");
    log("Process phase 2 file " + FileNameToText(names.Tx1Name));
    names.Tx2Name = DerivedName(names.FileName, "TX2");
    log("Set output file " + FileNameToText(names.Tx2Name));
    log("Please wait...It's a very long operation");
    FileStep step{"Phase 2 decode", names.Tx1Name, names.Tx2Name, nullptr,
                  [&](InputFile& input, OutputFile& output) { PairSymbols(input, output, report); }};
    return RunFileStep(step, report);
}
