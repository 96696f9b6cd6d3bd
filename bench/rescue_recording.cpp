// Runs the rescue decoder over a whole recording, streaming, and prints a line per block:
// what bench/run times beside cat of the same file.
// Usage: rescue_recording FILE            (RAW: 16-bit signed little-endian mono, 44100 Hz)
//        rescue_recording FILE f32 RATE   (32-bit float mono samples at RATE Hz)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "encode/cassette.h"
#include "rescue/rescue_decoder.h"

namespace {

void Print(const std::vector<RescuedBlock>& blocks) {
    for (const RescuedBlock& block : blocks) {
        std::printf("%9.3f %9.3f %7.1f baud %6zu bytes %4zu damaged%s snr %.1f dB level %.4f\n",
                    block.Start, block.End, block.Baud, block.Bytes.size(), block.Damage.size(),
                    block.Inverted ? " inverted" : "", block.SignalToNoise, block.Level);
        for (const FrameDamage& damage : block.Damage) {
            std::printf("    byte %llu at %.4f s: kind %d\n",
                        static_cast<unsigned long long>(damage.Offset), damage.Time,
                        static_cast<int>(damage.Kind));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "f32") == 0)) {
        std::fputs("Usage: rescue_recording FILE [f32 RATE]\n", stderr);
        return 2;
    }
    const bool isFloat = argc == 4;
    const double rate = isFloat ? std::strtod(argv[3], nullptr) : cassette::kSampleRate;
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    RescueDecoder decoder(rate);
    constexpr size_t kSamples = 64 * 1024;
    std::vector<uint8_t> bytes(kSamples * 4);
    std::vector<float> samples(kSamples);
    size_t got;
    const size_t width = isFloat ? 4 : 2;
    while ((got = std::fread(bytes.data(), 1, kSamples * width, in)) >= width) {
        const size_t count = got / width;
        if (isFloat) {
            std::memcpy(samples.data(), bytes.data(), count * 4);
        } else {
            for (size_t i = 0; i < count; ++i) {
                auto value = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
                samples[i] = static_cast<float>(value) * (1.0f / 32768);
            }
        }
        decoder.Feed({samples.data(), count});
        Print(decoder.TakeBlocks());
    }
    std::fclose(in);
    decoder.Finish();
    Print(decoder.TakeBlocks());
    return 0;
}
