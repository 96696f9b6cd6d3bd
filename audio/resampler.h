// One channel of floats from one sample rate to another, streaming, at high quality.
#pragma once

#include <span>
#include <vector>

class Resampler {
public:
    // Throws StepFailure with the library's reason when it cannot be set up.
    Resampler(double inputRate, double outputRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Takes every input sample and appends what is ready to `output`.
    void Process(std::span<const float> input, std::vector<float>& output);
    // The end of the input: appends the rest to `output`.
    void Finish(std::vector<float>& output);

private:
    void Run(const float* input, size_t count, std::vector<float>& output);

    void* Handle = nullptr;  // the library's resampler
};
