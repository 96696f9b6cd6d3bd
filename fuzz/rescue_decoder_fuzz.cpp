// The rescue decoder on arbitrary samples. The first byte chooses how the rest becomes
// samples: 16-bit samples, raw floats (NaN and infinities included), or a tape signal
// made of the bytes (a leader, then the bytes framed, with jitter, level and glitches
// taken from the bytes too), so that the fuzzer reaches the frames and their repairs. The
// second and third choose the sample rate; the samples go in in pieces of changing size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "rescue/rescue_decoder.h"

namespace {

std::vector<float> TapeSignal(const uint8_t* data, size_t size, double rate) {
    std::vector<float> samples;
    const double baud = 900 + (size > 0 ? data[0] : 0) * 9;  // 900 to 3195
    std::vector<uint8_t> bits(200, 1);                         // a leader
    for (size_t i = 0; i < size; ++i) {
        bits.push_back(0);
        for (int k = 0; k < 8; ++k) bits.push_back(data[i] >> k & 1);
        bits.push_back(1);
        bits.push_back(1);
    }
    double position = 0;
    for (size_t n = 0; samples.size() < (1u << 20); ++n) {
        const auto cell = static_cast<size_t>(position);
        if (cell >= bits.size()) break;
        const uint8_t byte = data[(cell / 11) % size];
        const double within = position - static_cast<double>(cell);
        const bool low = bits[cell] ? static_cast<int>(within * 4) % 2 == 0 : within < 0.5;
        float value = low ? -0.3f : 0.3f;
        if ((byte & 0xE0) == 0xE0) value *= 0.05f;  // a dropout
        if ((byte & 0x1F) == 0x1F) value = 0;       // a hole
        samples.push_back(value);
        position += baud / rate * (1 + ((byte >> 4) - 8) * 0.004);
    }
    return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int mode = data[0] % 3;
    const double rate = 8000 + (data[1] << 8 | data[2]) % 184001;
    data += 3;
    size -= 3;
    std::vector<float> samples;
    if (mode == 0) {
        for (size_t i = 0; i + 1 < size; i += 2) {
            samples.push_back(static_cast<int16_t>(data[i] | data[i + 1] << 8) / 32768.0f);
        }
    } else if (mode == 1) {
        samples.resize(size / sizeof(float));
        if (!samples.empty()) std::memcpy(samples.data(), data, samples.size() * sizeof(float));
    } else if (size > 0) {
        samples = TapeSignal(data, size, rate);
    }
    RescueDecoder decoder(rate);
    std::vector<RescuedBlock> blocks;
    size_t at = 0;
    for (size_t piece = 1; at < samples.size(); piece = piece * 5 % 9973 + 1) {
        const size_t count = std::min(piece, samples.size() - at);
        decoder.Feed({samples.data() + at, count});
        at += count;
        for (RescuedBlock& block : decoder.TakeBlocks()) blocks.push_back(std::move(block));
    }
    decoder.Finish();
    for (RescuedBlock& block : decoder.TakeBlocks()) blocks.push_back(std::move(block));

    // What every block must hold: damage in the order of its bytes and inside them, times
    // that lie in the recording, in order.
    const double seconds = static_cast<double>(samples.size()) / rate + 1;
    double last = 0;
    for (const RescuedBlock& block : blocks) {
        if (block.Bytes.empty() || block.Damage.size() > block.Bytes.size() + 1) std::abort();
        if (!(block.Start >= last && block.Start <= block.End && block.End <= seconds)) std::abort();
        if (!(block.Baud > 500 && block.Baud < 5000) || !std::isfinite(block.Level)) std::abort();
        if (!std::isfinite(block.SignalToNoise) || block.LeaderSeconds < 0) std::abort();
        uint64_t previous = 0;
        for (size_t i = 0; i < block.Damage.size(); ++i) {
            const FrameDamage& damage = block.Damage[i];
            // A block cut short names its cut at the first byte it lacks, as its last entry.
            const bool cut = damage.Offset == block.Bytes.size() && i + 1 == block.Damage.size() &&
                             damage.Kind == FrameDamageKind::Dropout;
            if ((damage.Offset >= block.Bytes.size() && !cut) || (i > 0 && damage.Offset <= previous)) {
                std::abort();
            }
            if (!(damage.Time >= block.Start - 1e-6 && damage.Time <= block.End)) std::abort();
            previous = damage.Offset;
            // A waveform lies in the recording, with its cells and crossings inside it.
            if (!damage.Waveform) continue;
            const FrameWaveform& waveform = *damage.Waveform;
            if (!(waveform.Start >= 0 && waveform.Start + waveform.Seconds() <= seconds)) std::abort();
            if (waveform.Samples.size() > 64 * 13) std::abort();
            for (float sample : waveform.Samples) {
                if (!std::isfinite(sample)) std::abort();
            }
            for (size_t c = 0; c < waveform.Crossings.size(); ++c) {
                const double at = waveform.Crossings[c];
                if (!(at >= 0 && at <= waveform.Seconds())) std::abort();
                if (c > 0 && !(at >= waveform.Crossings[c - 1])) std::abort();
            }
            for (double edge : waveform.CellEdges) {
                if (!(edge >= 0 && edge <= waveform.Seconds())) std::abort();
            }
        }
        last = block.Start;
    }
    // The level: every slice a number, and no more slices than kept.
    const SignalLevels& levels = decoder.Levels();
    if (levels.Rms.size() > kMaxLevelSlices || !(levels.SliceSeconds > 0)) std::abort();
    for (float rms : levels.Rms) {
        if (!(rms >= 0 && std::isfinite(rms))) std::abort();
    }
    return 0;
}
