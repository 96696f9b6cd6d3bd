// Runs the rescue decoder over a whole recording, streaming, and prints a line per block:
// what bench/run times beside cat of the same file.
// Usage: rescue_recording FILE [--f32 RATE] [--text OUT]
//   FILE is RAW (16-bit signed little-endian mono, 44100 Hz), or with --f32 32-bit float
//   mono samples at RATE Hz. --text writes the text of a text file on the recording, its
//   data blocks after the header up to the end mark, so that a run can be checked.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "format/cassette.h"
#include "rescue/rescue_decoder.h"

namespace {

struct Run {
    size_t Blocks = 0;
    size_t Damaged = 0;
    std::vector<uint8_t> Text;
    bool TextEnded = false;
};

void Take(std::vector<RescuedBlock> blocks, Run& run) {
    for (const RescuedBlock& block : blocks) {
        std::printf("%9.3f %9.3f s %7.1f baud %6zu bytes %4zu damaged%s, %.1f dB, level %.4f\n",
                    block.Start, block.End, block.Baud, block.Bytes.size(), block.Damage.size(),
                    block.Inverted ? ", inverted" : "", block.SignalToNoise, block.Level);
        for (const FrameDamage& damage : block.Damage) {
            std::printf("    byte %llu at %.4f s: damage %d\n",
                        static_cast<unsigned long long>(damage.Offset), damage.Time,
                        static_cast<int>(damage.Kind));
        }
        run.Damaged += block.Damage.size();
        if (run.Blocks++ > 0 && !run.TextEnded) {
            auto end = std::find(block.Bytes.begin(), block.Bytes.end(), cassette::kEndOfText);
            run.Text.insert(run.Text.end(), block.Bytes.begin(), end);
            run.TextEnded = end != block.Bytes.end();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    const char* textPath = nullptr;
    double rate = cassette::kSampleRate;
    bool isFloat = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--f32") == 0 && i + 1 < argc) {
            isFloat = true;
            rate = std::strtod(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            textPath = argv[++i];
        } else if (!path) {
            path = argv[i];
        } else {
            path = nullptr;
            break;
        }
    }
    if (!path) {
        std::fputs("Usage: rescue_recording FILE [--f32 RATE] [--text OUT]\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::perror(path);
        return 1;
    }
    RescueDecoder decoder(rate);
    Run run;
    constexpr size_t kSamples = 64 * 1024;
    const size_t width = isFloat ? 4 : 2;
    std::vector<uint8_t> bytes(kSamples * width);
    std::vector<float> samples(kSamples);
    size_t got;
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
        Take(decoder.TakeBlocks(), run);
    }
    std::fclose(in);
    decoder.Finish();
    Take(decoder.TakeBlocks(), run);
    std::printf("%zu blocks, %zu damaged frames\n", run.Blocks, run.Damaged);
    if (textPath) {
        std::FILE* out = std::fopen(textPath, "wb");
        if (!out || std::fwrite(run.Text.data(), 1, run.Text.size(), out) != run.Text.size() ||
            std::fclose(out) != 0) {
            std::perror(textPath);
            return 1;
        }
    }
    return 0;
}
