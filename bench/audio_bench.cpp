// The audio reader's hot loop: a 10-minute recording read as 16-bit mono samples at
// 44100 Hz from the encoders' WAV at 44100 Hz (straight from the library) and at 48000 Hz
// (through the resampler), beside reading the RAW of the same recording from the file.
// The ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/recording_source.h"
#include "bench/ratio_reporter.h"
#include "core/files.h"
#include "encode/encoders.h"

namespace {

std::string gScratchDir;

std::string ScratchFile(const char* name) { return gScratchDir + "/" + name; }

struct SilentReport : StepReport {
    void AddLine(std::string_view) override {}
    void Begin(std::string_view) override {}
    void SetValue(int) override {}
    void End() override {}
};

// A text of 28,200 bytes: 111 blocks of 256, about ten minutes of tape.
bool MakeRecordings() {
    std::string text;
    std::mt19937 random(1225);
    while (text.size() < 28200) text += static_cast<char>('A' + random() % 26);
    const std::string source = ScratchFile("SOURCE.TXT");
    std::FILE* file = std::fopen(source.c_str(), "wb");
    if (!file) return false;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    SilentReport silent;
    const std::pair<const char*, int> recordings[] = {
        {"TAPE.RAW", 44100}, {"TAPE.wav", 44100}, {"TAPE48.wav", 48000}};
    for (auto [name, rate] : recordings) {
        StepNames names;
        if (!RunEncoderOfKind(EncoderKind::Text, source, names, silent, {ScratchFile(name), rate})) {
            return false;
        }
    }
    return true;
}

void BM_ReadRaw(benchmark::State& state) {
    for (auto _ : state) {
        InputFile input(ScratchFile("TAPE.RAW"));
        uint64_t bytes = 0;
        for (auto chunk = input.ReadChunk(); !chunk.empty(); chunk = input.ReadChunk()) {
            bytes += chunk.size();
            benchmark::DoNotOptimize(chunk.data());
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReadSamples(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        RecordingSource source(ScratchFile(name), ChannelChoice::Strongest);
        uint64_t samples = 0;
        for (auto block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
            samples += block.size();
            benchmark::DoNotOptimize(block.data());
        }
        benchmark::DoNotOptimize(samples);
    }
}

void BM_ReadWav44100(benchmark::State& state) { ReadSamples(state, "TAPE.wav"); }
BENCHMARK(BM_ReadWav44100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadWav48000(benchmark::State& state) { ReadSamples(state, "TAPE48.wav"); }
BENCHMARK(BM_ReadWav48000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (std::filesystem::temp_directory_path() / "audio_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("audio_bench: mkdtemp");
        return 1;
    }
    gScratchDir = pattern;
    int status = 0;
    if (!MakeRecordings()) {
        std::fprintf(stderr, "audio_bench: cannot make the recordings in %s\n", pattern.c_str());
        status = 1;
    } else {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        auto raw = reporter.SecondsOf("BM_ReadRaw");
        for (const char* name : {"BM_ReadWav44100", "BM_ReadWav48000"}) {
            auto wav = reporter.SecondsOf(name);
            if (raw && wav) std::printf("%s / BM_ReadRaw: %.2fx the time\n", name, *wav / *raw);
        }
    }
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(gScratchDir, ignored);
    return status;
}
