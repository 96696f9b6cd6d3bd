// The header of the encoders' WAV files: 16-bit mono PCM. A file whose sizes fit in the
// RIFF format's 32 bits has the plain 44-byte header; a larger one is RF64 (EBU Tech 3306),
// whose ds64 chunk holds the sizes in 64 bits.
#pragma once

#include <cstdint>
#include <vector>

enum class WaveLayout { Riff, Rf64 };

// The layout a file of `dataBytes` bytes of samples needs.
WaveLayout WaveLayoutFor(uint64_t dataBytes);

// The bytes ahead of the samples: 44 for Riff, 80 for Rf64. `dataBytes` must fit `layout`.
std::vector<uint8_t> WaveHeader(WaveLayout layout, uint64_t dataBytes, int sampleRate);
