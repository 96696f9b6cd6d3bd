// The encoders' hot loop: one machine-code image framed byte by byte into a recording file,
// beside a plain buffered write of the same number of bytes into the same kind of file.
// The ratio of the two is printed after the table: what the framing costs over the write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/files.h"
#include "format/cassette.h"
#include "encode/signal_writer.h"

namespace {

// A full machine-code image: the largest payload one recording carries.
constexpr size_t kSourceBytes = cassette::kBinaryMaxSize;
constexpr size_t kOutputBytes = kSourceBytes * cassette::kBytesPerFrame;
static_assert(kOutputBytes % cassette::kBytesPerBit == 0);
// The block that OutputFile gathers before each write (the recording's own blocks are
// larger and go straight to the file).
constexpr size_t kBlockSize = 256 * 1024;

std::string gScratchDir;

std::string ScratchFile(const char* name) { return gScratchDir + "/" + name; }

// Random bytes from a fixed seed: every bit is a fresh branch, as in real machine code.
const std::vector<uint8_t>& SourceBytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out(kSourceBytes);
        std::mt19937 random(1225);
        for (uint8_t& byte : out) byte = static_cast<uint8_t>(random());
        return out;
    }();
    return bytes;
}

// Each iteration writes a new file: renaming over an existing one makes ext4 start writing
// the new file out at once, which costs more than the whole loop and says nothing about it.
void RemoveUntimed(benchmark::State& state, const std::string& name) {
    state.PauseTiming();
    unlink(name.c_str());
    state.ResumeTiming();
}

void BM_WriteTapeByte(benchmark::State& state) {
    const std::vector<uint8_t>& source = SourceBytes();
    std::string name = ScratchFile("signal.raw");
    try {
        for (auto _ : state) {
            RemoveUntimed(state, name);
            OutputFile output(name);
            auto recording = OpenRecordingSink(output, cassette::kSampleRate);
            SignalWriter signal(*recording);
            for (uint8_t byte : source) signal.WriteTapeByte(byte);
            recording->Finish();
            output.Commit();
        }
    } catch (const FileError& error) {
        state.SkipWithError(error.what());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kOutputBytes));
}
BENCHMARK(BM_WriteTapeByte)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t put = write(descriptor, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// The same number of bytes with no framing, everything else as OutputFile does it, since
// each of these moved the baseline by a quarter or more on ext4 and an AMD EPYC:
// - copied one 72-byte cell at a time, as the writer copies: one memcpy of a whole block
//   goes through glibc's `rep movsb`, which runs there at a tenth of the speed;
// - written in whole blocks, so that every write starts on a page boundary;
// - a temporary renamed to the target, not the target truncated.
void BM_PlainWrite(benchmark::State& state) {
    std::vector<uint8_t> cell(cassette::kBytesPerBit);
    std::mt19937 random(1225);
    for (uint8_t& byte : cell) byte = static_cast<uint8_t>(random());
    // Room for one cell past the block; the tail cut off by a full block moves to the front.
    std::vector<uint8_t> buffer(kBlockSize + cassette::kBytesPerBit);
    std::string name = ScratchFile("plain.raw");
    for (auto _ : state) {
        RemoveUntimed(state, name);
        std::string tempName = name + ".XXXXXX";
        int descriptor = mkstemp(tempName.data());
        if (descriptor < 0) {
            state.SkipWithError(std::strerror(errno));
            break;
        }
        bool written = true;
        size_t used = 0;
        for (size_t left = kOutputBytes; left > 0 && written; left -= cassette::kBytesPerBit) {
            std::memcpy(&buffer[used], cell.data(), cassette::kBytesPerBit);
            used += cassette::kBytesPerBit;
            if (used >= kBlockSize) {
                written = WriteAll(descriptor, buffer.data(), kBlockSize);
                used -= kBlockSize;
                std::memmove(buffer.data(), &buffer[kBlockSize], used);
            }
        }
        if (written) written = WriteAll(descriptor, buffer.data(), used);
        if (close(descriptor) != 0 || rename(tempName.c_str(), name.c_str()) != 0) written = false;
        if (!written) {
            state.SkipWithError(std::strerror(errno));
            unlink(tempName.c_str());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kOutputBytes));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (std::filesystem::temp_directory_path() / "signal_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("signal_bench: mkdtemp");
        return 1;
    }
    gScratchDir = pattern;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto writer = reporter.SecondsOf("BM_WriteTapeByte");
    auto plain = reporter.SecondsOf("BM_PlainWrite");
    if (writer && plain) {
        std::printf("BM_WriteTapeByte / BM_PlainWrite: %.2fx the time for the same %zu output bytes\n",
                    *writer / *plain, kOutputBytes);
    }
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(gScratchDir, ignored);
    return 0;
}
