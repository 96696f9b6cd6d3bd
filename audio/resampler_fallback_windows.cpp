// Windows has no libsoxr, and the Windows build no resampler: a recording of another rate
// than 44100 Hz is refused, and so is a WAV file to be written at another rate.
#include "audio/resampler.h"

#include "core/step_frame.h"

Resampler::Resampler(double, double) {
    throw StepFailure{"Cannot change the sample rate: the Windows build has no resampler, "
                      "it reads and writes recordings of 44100 Hz only"};
}

Resampler::~Resampler() = default;

void Resampler::Process(std::span<const float>, std::vector<float>&) {}

void Resampler::Finish(std::vector<float>&) {}
