// The cassette format, in one place: the signal the encoders write and the decoders read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cassette {

inline constexpr int kSampleRate = 44100;            // 16-bit signed little-endian mono
inline constexpr int16_t kLow = -5000;               // first half of every cycle
inline constexpr int16_t kHigh = 5000;               // second half of every cycle
inline constexpr int kSamplesPerBit = 36;            // 1225 bits per second
inline constexpr int kOneHalfWave = 9;               // '1': two cycles of the high tone
inline constexpr int kZeroHalfWave = 18;             // '0': one cycle of the low tone
inline constexpr size_t kBytesPerBit = kSamplesPerBit * 2;

// A byte frame: start bit '0', eight data bits least significant first, two stop bits '1'.
inline constexpr int kFrameBits = 11;
inline constexpr size_t kBytesPerFrame = kFrameBits * kBytesPerBit;

inline constexpr int kLongLeaderBits = 7680;          // ahead of the header block
inline constexpr int kShortLeaderBits = 1920;         // ahead of every data block
inline constexpr int kGapSamples = 65535;             // silence ahead of every data block

// Header block: the type byte ten times, then the six-byte tape name.
inline constexpr int kTypeByteCount = 10;
inline constexpr int kTapeNameLength = 6;
inline constexpr uint8_t kTypeText = 0xEA;
inline constexpr uint8_t kTypeBasic = 0xD3;
inline constexpr uint8_t kTypeBinary = 0xD0;

// ASCII text travels in blocks of 256 bytes; 0x1A fills the last one and ends the text.
inline constexpr int kTextBlockSize = 256;
inline constexpr uint8_t kEndOfText = 0x1A;

// A BASIC image is followed by three zero bytes.
inline constexpr int kBasicTrailerBytes = 3;

// Machine code loads and starts at 9000h; the 16-bit end address limits its size.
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
