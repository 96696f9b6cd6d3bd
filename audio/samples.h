// Samples between the sound file library's floats and the recording's 16-bit values.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

// The rate of every recording the steps read and write: 16-bit mono at 44100 Hz.
inline constexpr int kRecordingRate = 44100;

// Full scale of a 16-bit sample: the library reads 16-bit PCM as value / 32768.
inline constexpr float kSampleScale = 32768.0f;

// As a sound tool rounds to 16 bits: to the nearest value, a half upwards, clipped to
// -32768..32767. Not a number becomes 0.
inline int16_t ToSample16(float value) {
    float scaled = value * kSampleScale;
    if (scaled >= 32767.0f) return 32767;
    if (scaled > -32768.0f) return static_cast<int16_t>(std::floor(scaled + 0.5f));
    return scaled <= -32768.0f ? int16_t(-32768) : int16_t(0);
}

inline void ToSamples16(const float* values, size_t count, int16_t* samples) {
    for (size_t i = 0; i < count; ++i) samples[i] = ToSample16(values[i]);
}

inline void FromSamples16(const int16_t* samples, size_t count, float* values) {
    for (size_t i = 0; i < count; ++i) values[i] = float(samples[i]) / kSampleScale;
}
