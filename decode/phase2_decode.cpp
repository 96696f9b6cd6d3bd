// Phase 2: a '1' bit arrives as two '1' symbols, a '0' bit as one '0'. Keep every '0'
// and the first of each pair of ones; every '0' restarts the pairing.
#include <algorithm>
#include <array>
#include <cstring>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "decode/decoders.h"

namespace {

constexpr size_t kChunk = 64 * 1024;

// Pairing eight symbols at once: for the state before them (waiting for the partner of a
// one) and the mask of which are '0', the mask of the symbols kept and the state after.
struct PairingStep {
    uint8_t Kept;
    bool Waiting;
};

constexpr std::array<PairingStep, 512> MakePairingSteps() {
    std::array<PairingStep, 512> steps{};
    for (int waiting = 0; waiting < 2; ++waiting) {
        for (int zeros = 0; zeros < 256; ++zeros) {
            bool state = waiting != 0;
            uint8_t kept = 0;
            for (int k = 0; k < 8; ++k) {
                bool zero = (zeros >> k) & 1;
                if (zero || !state) kept = static_cast<uint8_t>(kept | 1u << k);
                state = !zero && !state;
            }
            steps[size_t(waiting * 256 + zeros)] = {kept, state};
        }
    }
    return steps;
}
constexpr std::array<PairingStep, 512> kPairingSteps = MakePairingSteps();

// Bit k tells whether byte k of the eight is '0'.
inline unsigned ZeroSymbols(const uint8_t* symbols) {
    uint64_t word;
    std::memcpy(&word, symbols, 8);
    uint64_t x = word ^ 0x3030303030303030u;                       // '0' bytes become 0
    uint64_t nonzero = ((x & 0x7F7F7F7F7F7F7F7Fu) + 0x7F7F7F7F7F7F7F7Fu) | x;
    uint64_t zeroHigh = ~nonzero & 0x8080808080808080u;            // bit 7 of each zero byte
    return static_cast<unsigned>(((zeroHigh >> 7) * 0x0102040810204080u) >> 56);
}

// Keeps every '0' and the first of each pair of other symbols, eight at a time.
size_t Pair(const uint8_t* symbols, size_t count, bool& waiting, uint8_t* out) {
    size_t written = 0, i = 0;
    for (; i + 8 <= count; i += 8) {
        PairingStep step = kPairingSteps[size_t(waiting) * 256 + ZeroSymbols(symbols + i)];
        for (int k = 0; k < 8; ++k) {
            out[written] = symbols[i + size_t(k)];
            written += (step.Kept >> k) & 1u;
        }
        waiting = step.Waiting;
    }
    for (; i < count; ++i) {
        bool zero = symbols[i] == '0';
        out[written] = symbols[i];
        written += zero || !waiting;
        waiting = !zero && !waiting;
    }
    return written;
}

// In stretches up to the next change of the progress.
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
            size_t written = Pair(chunk.data() + done, run, waitingForPartner, kept.Data());
            output.Write(kept.Data(), written);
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
    names.Tx2Name = DerivedName(names.FileName, "TX2");
    FileStep step{"Phase 2 decode", names.Tx1Name, names.Tx2Name, nullptr,
                  [&](InputFile& input, OutputFile& output) { PairSymbols(input, output, report); },
                  [&] {
                      log("Process phase 2 file " + FileNameToText(names.Tx1Name));
                      log("Set output file " + FileNameToText(names.Tx2Name));
                      log("Please wait...It's a very long operation");
                  }};
    return RunFileStep(step, report);
}
