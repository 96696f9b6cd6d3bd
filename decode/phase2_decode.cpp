// Phase 2: a '1' bit arrives as two '1' symbols, a '0' bit as one '0'. Keep every '0'
// and the first of each pair of ones; every '0' restarts the pairing.
#include <algorithm>

#include "app/cp866.h"
#include "app/file_step.h"
#include "decode/decoders.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// Branch-free over runs of symbols up to the next change of the progress, so that the
// random pattern of the bits costs nothing.
void PairSymbols(InputFile& input, OutputFile& output, StepReport& report) {
    ProgressMeter progress(report, input.Size());
    AlignedBuffer kept(kChunk);
    bool waitingForPartner = false;
    uint64_t position = 0;
    for (auto chunk = input.Buffered(); !chunk.empty(); chunk = input.Buffered()) {
        size_t count = std::min(chunk.size(), kChunk);
        size_t done = 0;
        while (done < count) {
            // Progress is set before each symbol is handled: report the one now due.
            progress.Update(position + 1);
            uint64_t due = std::max(progress.DuePosition(), position + 2);
            size_t run = static_cast<size_t>(std::min<uint64_t>(count - done, due - 1 - position));
            size_t written = 0;
            uint8_t* out = kept.Data();
            for (size_t i = done; i < done + run; ++i) {
                uint8_t symbol = chunk[i];
                bool zero = symbol == '0';
                out[written] = symbol;
                written += zero | !waitingForPartner;  // the second one of a pair is dropped
                waitingForPartner = !zero & !waitingForPartner;
            }
            output.Write(out, written);
            done += run;
            position += run;
        }
        input.Skip(count);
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
