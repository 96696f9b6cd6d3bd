#include "audio/resampler.h"

#include <string>

#include "audio/recording_names.h"
#include "audio/sound_libraries.h"
#include "core/step_frame.h"

namespace {

constexpr size_t kOutputChunk = 16384;

soxr_t SoxrOf(void* handle) { return static_cast<soxr_t>(handle); }

[[noreturn]] void ThrowResamplerError(soxr_error_t error) {
    throw StepFailure{std::string("Cannot change the sample rate: ") + error};
}

}  // namespace

const bool kConvertsSampleRates = true;

Resampler::Resampler(double inputRate, double outputRate) {
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = Soxr().IoSpec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = Soxr().QualitySpec(SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = Soxr().RuntimeSpec(1);
    Handle = Soxr().Create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error) {
        Soxr().Delete(SoxrOf(Handle));
        ThrowResamplerError(error);
    }
}

Resampler::~Resampler() { Soxr().Delete(SoxrOf(Handle)); }

void Resampler::Run(const float* input, size_t count, std::vector<float>& output) {
    // The library keeps what it cannot give out yet; a null input asks for the rest.
    for (;;) {
        size_t at = output.size();
        output.resize(at + kOutputChunk);
        size_t used = 0, made = 0;
        soxr_error_t error =
            Soxr().Process(SoxrOf(Handle), input, count, &used, &output[at], kOutputChunk, &made);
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
