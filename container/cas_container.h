// The .cas container of the MSX emulators: the tape's blocks one after the other, each behind
// an 8-byte marker that stands on the 8-byte grid, padded with zero bytes up to the next one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container/tape.h"

inline constexpr std::array<uint8_t, 8> kCasMarker = {0x1F, 0xA6, 0xDE, 0xBA,
                                                      0xCC, 0x13, 0x7D, 0x74};
inline constexpr size_t kCasGrid = 8;

// Where the first marker stands, or none when the bytes hold no marker.
std::optional<size_t> FirstCasMarker(std::span<const uint8_t> bytes);

// Reads the lenient form: a marker at any offset starts a block; bytes before the first
// marker and markers off the grid are warnings. Throws StepFailure with the reason when
// the bytes hold no marker or the blocks make no tape (see FilesOfBlocks).
TapeContents ReadCas(std::span<const uint8_t> bytes, std::vector<std::string>& warnings);

// Writes the strict form: the first marker at 0, every block padded with zeros to the grid.
std::vector<uint8_t> WriteCas(const TapeContents& tape);
