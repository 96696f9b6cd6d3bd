// A tape as a list of files, the way the emulator containers hold it: each file a header
// block and its data blocks, or a block with no header (a loader's own data).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "format/cassette.h"

enum class TapeFileKind : uint8_t { Basic, Text, Binary, Custom };

// The timing fields of a .tsx MSX block (ID 4Bh), in T-states of a 3.5 MHz clock.
struct KcsTiming {
    uint16_t PauseMs = 0;  // silence after the block
    uint16_t PilotPulse = 0;
    uint16_t PilotCount = 0;
    uint16_t ZeroPulse = 0;
    uint16_t OnePulse = 0;
    uint8_t BitLayout = 0;   // high nibble: pulses of a 0 bit, low nibble: of a 1 bit (0: 16)
    uint8_t ByteLayout = 0;  // start bits, their value, stop bits, their value, bit order
};

// Where one block of a file stood in the container it was read from.
struct BlockPlace {
    uint64_t Offset = 0;  // of its marker (.cas) or its block ID (.tsx)
    uint64_t Size = 0;    // the tape bytes it holds
    bool Header = false;
    std::optional<KcsTiming> Timing;  // .tsx only
};

struct TapeFile {
    TapeFileKind Kind = TapeFileKind::Custom;
    std::string Name;  // the six bytes of the header, as they are; empty for a custom block
    // BASIC: the data block as the tape holds it, the program and the zero bytes after it;
    // text: the text up to, not including, its end mark 1Ah;
    // machine code: the bytes from Start to End;
    // custom: the block as it is.
    std::vector<uint8_t> Data;
    uint16_t Start = 0;  // machine code: load, last (inclusive) and execution address
    uint16_t End = 0;
    uint16_t Exec = 0;
    std::vector<BlockPlace> Blocks;  // empty for a file that no container held
};

struct TapeContents {
    std::vector<TapeFile> Files;
    std::vector<std::string> Notes;  // texts the container keeps beside the files, as UTF-8
};

// A block as a container reader found it, before the blocks are put together into files.
struct FoundBlock {
    BlockPlace Place;
    std::vector<uint8_t> Bytes;
};

// Puts the blocks together into files: a header block (ten equal type bytes of a known
// kind, then the name) takes the data blocks of its kind; any other block is a custom
// block. Throws StepFailure for a header with no data block or a file cut short; notes
// what it accepts but had to mend in `warnings`.
TapeContents FilesOfBlocks(std::vector<FoundBlock> blocks, std::vector<std::string>& warnings);

// The kind of file that a header's type byte announces; none for any other byte.
std::optional<TapeFileKind> KindOfTypeByte(uint8_t byte);

// The load, end and execution address ahead of the bytes in a machine-code data block.
inline constexpr size_t kBinaryAddressBytes = 6;

// The header block of a named file: its type byte ten times, then the six-byte name.
using HeaderBlock = std::array<uint8_t, cassette::kTypeByteCount + cassette::kTapeNameLength>;
uint8_t TypeByteOf(TapeFileKind kind);
HeaderBlock HeaderBlockOf(const TapeFile& file);

// The data blocks that the containers write for a file: BASIC and machine code one block
// (the machine code behind its three addresses), text blocks of 256 bytes, the last one
// holding the end mark, custom the block as it is.
std::vector<std::vector<uint8_t>> DataBlocksOf(const TapeFile& file);

// "BASIC", "text", "machine code", "custom block".
std::string_view KindText(TapeFileKind kind);

// How a file is named in a message: its kind, number and tape name, "text file 2 "README"".
std::string FileInMessage(const TapeFile& file, size_t number);

// "1 byte", "2 bytes"; "1 file", "2 files"; and the verb that goes with the count.
std::string BytesText(uint64_t count);
std::string FilesText(uint64_t count);
std::string_view IsOrAre(uint64_t count);

// A 16-bit address as four hexadecimal digits and "h".
std::string AddressText(uint16_t address);
