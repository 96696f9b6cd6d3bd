#include "audio/resampler.h"

#include <soxr.h>

#include <string>

#include "core/step_frame.h"

namespace {

constexpr size_t kOutputChunk = 16384;

soxr_t Soxr(void* handle) { return static_cast<soxr_t>(handle); }

[[noreturn]] void ThrowResamplerError(soxr_error_t error) {
    throw StepFailure{std::string("Cannot change the sample rate: ") + error};
}

}  // namespace

Resampler::Resampler(double inputRate, double outputRate) {
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    Handle = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error) {
        soxr_delete(Soxr(Handle));
        ThrowResamplerError(error);
    }
}

Resampler::~Resampler() { soxr_delete(Soxr(Handle)); }

void Resampler::Run(const float* input, size_t count, std::vector<float>& output) {
    // The library keeps what it cannot give out yet; a null input asks for the rest.
    for (;;) {
        size_t at = output.size();
        output.resize(at + kOutputChunk);
        size_t used = 0, made = 0;
        soxr_error_t error =
            soxr_process(Soxr(Handle), input, count, &used, output.data() + at, kOutputChunk, &made);
        output.resize(at + made);
        if (error) ThrowResamplerError(error);
        if (input) {
            input += used;
            count -= used;
            if (count == 0 && made < kOutputChunk) return;
            if (used == 0 && made == 0) return;  // no way on; never loop for ever
        } else if (made == 0) {
            return;
        }
    }
}

void Resampler::Process(std::span<const float> input, std::vector<float>& output) {
    if (!input.empty()) Run(input.data(), input.size(), output);
}

void Resampler::Finish(std::vector<float>& output) { Run(nullptr, 0, output); }
