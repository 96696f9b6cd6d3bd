// The cassette format, in one place: the signal the encoders write and the decoders read.
// The values are the MSX cassette format as the machines' BIOS writes and reads it, at the
// sample rate of the RAW recordings; the derived ones are computed here, never written twice.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cassette {

// The RAW recordings the machines' tools have always used: 16-bit signed little-endian mono.
inline constexpr int kSampleRate = 44100;
// The written levels: about -16 dBFS, loud enough for a tape input, far from clipping.
inline constexpr int16_t kLow = -5000;               // first half of every cycle
inline constexpr int16_t kHigh = 5000;               // second half of every cycle
// 44100 / 36 = 1225 bits per second: the whole number of samples nearest the MSX's 1200 baud.
inline constexpr int kSamplesPerBit = 36;
inline constexpr int kOneHalfWave = kSamplesPerBit / 4;   // '1': two cycles of the high tone
inline constexpr int kZeroHalfWave = kSamplesPerBit / 2;  // '0': one cycle of the low tone
inline constexpr size_t kBytesPerBit = kSamplesPerBit * 2;

// A byte frame: start bit '0', eight data bits least significant first, two stop bits '1'.
inline constexpr int kFrameBits = 11;
inline constexpr size_t kBytesPerFrame = kFrameBits * kBytesPerBit;

// The leaders' lengths are the MSX BIOS's counts of '1' bits at 1200 baud (about 6.3 s and
// 1.6 s), long enough for a deck's motor and the machine's level detection to settle.
inline constexpr int kLongLeaderBits = 7680;          // ahead of the header block
inline constexpr int kShortLeaderBits = 1920;         // ahead of every data block
// Silence ahead of every data block, about 1.5 s (the most a 16-bit count holds): time for
// the machine to act on the header before the data come.
inline constexpr int kGapSamples = 65535;

// Header block: the type byte ten times, then the six-byte tape name, as the MSX BIOS
// writes it; the type bytes are the MSX ones for ASCII text, tokenized BASIC and binary.
inline constexpr int kTypeByteCount = 10;
inline constexpr int kTapeNameLength = 6;
inline constexpr uint8_t kTypeText = 0xEA;
inline constexpr uint8_t kTypeBasic = 0xD3;
inline constexpr uint8_t kTypeBinary = 0xD0;

// ASCII text travels in blocks of 256 bytes, as MSX BASIC saves it; 0x1A (the end-of-file
// mark of CP/M and MSX-DOS) fills the last one and ends the text.
inline constexpr int kTextBlockSize = 256;
inline constexpr uint8_t kEndOfText = 0x1A;

// A BASIC image is followed by three zero bytes, as this program has always written it; the
// listers stop at the image's end link and never read them.
inline constexpr int kBasicTrailerBytes = 3;

// Machine code loads and starts at 9000h, the address this program has always written into
// its header; the 16-bit end address limits its size.
inline constexpr uint16_t kBinaryLoadAddress = 0x9000;
inline constexpr uint32_t kBinaryMaxSize = 0x10000 - kBinaryLoadAddress;  // 28672

inline constexpr size_t kHeaderBlockBytes =
    kLongLeaderBits * kBytesPerBit + (kTypeByteCount + kTapeNameLength) * kBytesPerFrame;
inline constexpr size_t kDataBlockOpeningBytes = kGapSamples * 2 + kShortLeaderBits * kBytesPerBit;

// The bit rates of the MSX machines: at 1200 baud a '0' bit is one cycle of 1200 Hz and a
// '1' bit two cycles of 2400 Hz; 2400 baud doubles both frequencies, halving every bit cell.
inline constexpr int kStandardBaud = 1200;
inline constexpr int kDoubleBaud = 2400;

// Every bit cell at a bit rate: 36 samples at 1200 baud, 18 at 2400.
constexpr int SamplesPerBitAt(int baud) { return kSamplesPerBit * kStandardBaud / baud; }

// A leader keeps its length in seconds at either rate: 2400 baud sends twice the '1' bits
// (15360 and 3840), as the MSX BIOS doubles its header counts at 2400 baud.
constexpr int LeaderBitsAt(int leaderBits, int baud) { return leaderBits * baud / kStandardBaud; }

// The half-waves of a bit: four in a '1', two in a '0'.
inline constexpr int kOneBitPulses = kSamplesPerBit / kOneHalfWave;
inline constexpr int kZeroBitPulses = kSamplesPerBit / kZeroHalfWave;

// The gap ahead of a data block in whole milliseconds: 1486.
inline constexpr int kGapMilliseconds = kGapSamples * 1000 / kSampleRate;

}  // namespace cassette
