// Makes a clean recording look like one from a sound card: the level fades slowly up and
// down and every sample gets noise, but no sample changes its sign (zero stays zero), so
// the decoding chain must read back exactly what it reads from the clean recording.
// Usage: make_noisy_recording IN.RAW OUT.RAW [SEED]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kSampleRate = 44100;
constexpr double kFadePeriodSeconds = 7.3;  // not a multiple of any block's length
constexpr double kLowestGain = 0.08;        // of the clean level, at the bottom of a fade
constexpr double kHighestGain = 1.4;        // some clipping at the top
constexpr int kNoiseAmplitude = 900;
constexpr size_t kBlockSamples = 64 * 1024;

// A small fixed generator, so that every run makes the same recording.
struct Random {
    uint64_t State;
    uint32_t Next() {
        State = State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(State >> 33);
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
};

int16_t Distort(int16_t sample, uint64_t index, Random& random) {
    if (sample == 0) return 0;
    double phase = 2 * M_PI * static_cast<double>(index) / (kSampleRate * kFadePeriodSeconds);
    double gain = kLowestGain + (kHighestGain - kLowestGain) * (0.5 + 0.5 * std::sin(phase));
    double magnitude = std::abs(static_cast<double>(sample)) * gain +
                       random.Between(-kNoiseAmplitude, kNoiseAmplitude);
    auto level = static_cast<int>(std::clamp(magnitude, 1.0, 32767.0));
    return static_cast<int16_t>(sample > 0 ? level : -level);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("Usage: make_noisy_recording IN.RAW OUT.RAW [SEED]\n", stderr);
        return 2;
    }
    Random random{argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1};
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 1;
    }
    // Samples are little-endian on disk; assembled byte by byte, so the host's order does
    // not matter.
    std::vector<uint8_t> block(kBlockSamples * 2);
    uint64_t index = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), in)) > 0) {
        for (size_t i = 0; i + 1 < got; i += 2, ++index) {
            auto sample = static_cast<int16_t>(block[i] | block[i + 1] << 8);
            auto noisy = static_cast<uint16_t>(Distort(sample, index, random));
            block[i] = static_cast<uint8_t>(noisy);
            block[i + 1] = static_cast<uint8_t>(noisy >> 8);
        }
        if (std::fwrite(block.data(), 1, got, out) != got) {
            std::perror(argv[2]);
            return 1;
        }
    }
    if (std::ferror(in)) {
        std::perror(argv[1]);
        return 1;
    }
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    std::fclose(in);
    return 0;
}
