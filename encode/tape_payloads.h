// The pieces of a tape file's payload that the encoders and the container's recording share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "encode/signal_writer.h"

// Blocks of 256 bytes, each behind its own gap and leader; 0x1A fills the last block, and
// one more 0x1A follows it directly.
class TextPayload {
public:
    explicit TextPayload(SignalWriter& signal) : Signal(signal) {}
    void Put(uint8_t byte);
    void Finish();

private:
    SignalWriter& Signal;
    uint8_t BlockCounter = 0;  // wraps at 256, the block size
    bool Started = false;
};

// The three addresses of machine code: load, last (inclusive) and execution address.
struct BinaryAddresses {
    uint16_t Start = cassette::kBinaryLoadAddress;
    uint16_t End = cassette::kBinaryLoadAddress;
    uint16_t Exec = cassette::kBinaryLoadAddress;
};

// Machine code as MSX disk BASIC keeps it: the mark FEh, the start, end and execution
// address as little-endian words, then the bytes from start to end.
inline constexpr uint8_t kDiskBinaryMark = 0xFE;
inline constexpr size_t kDiskBinaryHeaderSize = 7;

// The addresses of a file of `size` bytes that begins with `head` (its first bytes, at
// least the header's seven when it has them), when it is in the disk layout: the mark, and
// a header that agrees with the size (end not below start, and exactly the bytes from start
// to end behind it).
std::optional<BinaryAddresses> DiskBinaryAddresses(std::span<const uint8_t> head, uint64_t size);

// The data block of machine code: the three addresses, low byte first; its bytes follow.
void OpenBinaryBlock(SignalWriter& signal, const BinaryAddresses& addresses);

// "Set load&run addres to 9000h", or for a start and an execution address that differ
// "Set load addres to C000h, run addres to C010h".
std::string LoadRunLine(const BinaryAddresses& addresses);
