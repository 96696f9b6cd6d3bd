// The rescue decoder on any samples, at any rate, fed in pieces of any size. In half of the
// runs the data is not taken as samples but as the bytes of a tape's signal, framed behind a
// leader and squared at a rate and level of its own, so that the fuzzer reaches the frames
// and their damage. Every block must come out whole: its damage inside it and in order, its
// times and rate finite and in order.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "rescue/rescue_decoder.h"

namespace {

// A leader of '1' bits, then each byte framed (a '0', eight bits from the lowest, two '1's);
// a '1' is four half-waves of a quarter bit cell, a '0' two of half a cell.
std::vector<float> TapeSignal(const uint8_t* data, size_t size, double rate, double baud,
                              float level) {
    std::vector<float> samples;
    double phase = 0;
    float sign = level;
    auto halfWaves = [&](int count, double cells) {
        for (int i = 0; i < count; ++i) {
            phase += rate / baud * cells;
            while (phase >= 1) {
                samples.push_back(sign);
                phase -= 1;
            }
            sign = -sign;
        }
    };
    auto bit = [&](bool one) { one ? halfWaves(4, 0.25) : halfWaves(2, 0.5); };
    for (int i = 0; i < 400; ++i) bit(true);
    for (size_t i = 0; i < size; ++i) {
        bit(false);
        for (int k = 0; k < 8; ++k) bit(data[i] >> k & 1);
        bit(true);
        bit(true);
    }
    return samples;
}

void Check(const std::vector<RescuedBlock>& blocks) {
    for (const RescuedBlock& block : blocks) {
        if (!std::isfinite(block.Start) || !std::isfinite(block.End) || block.End < block.Start ||
            !std::isfinite(block.Baud) || block.Baud <= 0) {
            std::abort();
        }
        uint64_t last = 0;
        for (size_t i = 0; i < block.Damage.size(); ++i) {
            const FrameDamage& damage = block.Damage[i];
            if (damage.Offset > block.Bytes.size() || (i > 0 && damage.Offset <= last) ||
                !std::isfinite(damage.Time)) {
                std::abort();
            }
            last = damage.Offset;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const double rate = 8000 + (data[0] | data[1] << 8) % 184001;
    const size_t piece = 1 + data[2] * 37;
    const bool signal = data[3] & 1;
    data += 4;
    size -= 4;
    std::vector<float> samples;
    if (signal && size >= 2) {
        const double baud = 900 + data[0] * 2100.0 / 255;
        const float level = 0.005f + data[1] / 255.0f;
        samples = TapeSignal(data + 2, size - 2, rate, baud, level);
    } else {
        for (size_t i = 0; i + 1 < size; i += 2) {
            samples.push_back(float(int16_t(data[i] | data[i + 1] << 8)) / 32768.0f);
        }
    }
    RescueDecoder decoder(rate);
    for (size_t at = 0; at < samples.size(); at += piece) {
        const size_t count = std::min(piece, samples.size() - at);
        decoder.Feed({samples.data() + at, count});
        Check(decoder.TakeBlocks());
    }
    decoder.Finish();
    Check(decoder.TakeBlocks());
    return 0;
}
