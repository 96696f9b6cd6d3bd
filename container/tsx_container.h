// The .tsx file: the TZX tape format with MSX blocks (ID 4Bh), which keep the timing of the
// signal: pilot and bit pulses in T-states of a 3.5 MHz clock, and how a byte is framed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/tape.h"

inline constexpr std::string_view kTsxSignature{"ZXTape!\x1A", 8};
inline constexpr uint8_t kTsxMajorVersion = 1;
inline constexpr uint8_t kTsxMinorVersion = 21;
inline constexpr uint32_t kTsxClock = 3'500'000;  // T-states per second
inline constexpr uint8_t kTsxMsxBlock = 0x4B;
inline constexpr uint8_t kTsxArchiveInfo = 0x32;

bool StartsAsTsx(std::span<const uint8_t> bytes);

// The timing of an MSX block at `baud` (1200 or 2400): the pilot is the long leader ahead
// of a header block, the short one ahead of any other, as long in seconds at either rate;
// the pause is the gap after it.
KcsTiming TsxTiming(int baud, bool header);

// The bit rate that a block's 0 bit gives, rounded down: 1200 for the usual timing.
int TsxBaud(const KcsTiming& timing);

// Reads the MSX blocks, the pauses, the texts, the archive and custom info and the groups;
// any other block is skipped with a warning that names its ID. Throws StepFailure with the
// reason for a file that is no .tsx, a block that runs past the end of the file, or blocks
// that make no tape (see FilesOfBlocks).
TapeContents ReadTsx(std::span<const uint8_t> bytes, std::vector<std::string>& warnings);

// Version 1.21: an archive info block with the tape names, then an MSX block for every
// block of the tape, timed for `baud`.
std::vector<uint8_t> WriteTsx(const TapeContents& tape, int baud);

// As WriteTsx, but each block with the timing that its place in `file.Blocks` holds (the
// header block the header's, the data blocks theirs in order), where there is one.
std::vector<uint8_t> WriteTimedTsx(const TapeContents& tape, int baud);

// The timing that `file.Blocks` holds for its block number `index` (the header block first):
// a block beyond the places held (a text laid out in more blocks than it came in) takes the
// timing of the last one of its kind. None where no block of its kind was timed.
std::optional<KcsTiming> HeldTiming(const TapeFile& file, size_t index, bool header);

// The timing of a block as it was measured on a recording: its bit rate, how long its
// leader was and the silence after it. Fields beyond their 16 bits are held at the limit.
KcsTiming MeasuredTsxTiming(double baud, double leaderSeconds, double pauseSeconds);
