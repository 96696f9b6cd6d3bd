// The native files of a tape's files, which unpack writes and pack reads: a BASIC program as
// its tokenized image (NAME.CAS) and listing (NAME.BAS), a text up to its end mark (NAME.TXT),
// machine code in the MSX disk layout (NAME.BIN), a custom block as it is (NAME.DAT).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/tape.h"
#include "encode/tape_payloads.h"

// Machine code as MSX disk BASIC keeps it (encode/tape_payloads.h): the mark FEh, the
// start, end and execution address as little-endian words, then the bytes from start to end.
std::vector<uint8_t> DiskBinaryOf(const TapeFile& file);

// Sets the addresses and bytes of `file` and returns true when `bytes` are in the disk
// layout: the mark, and a header that agrees with the size (end not below start, and
// exactly the bytes from start to end behind it).
bool ReadDiskBinary(std::span<const uint8_t> bytes, TapeFile& file);

// The tape file that a native file becomes: of the kind that its extension (in any letter
// case) gives the encoders, or a custom block for .DAT; named by its base name as the
// encoders name a tape. Machine code in the disk layout keeps its addresses, any other is
// loaded and started at 9000h. A text ends at its first end mark. Throws StepFailure for a
// file of no known kind, an empty one, or machine code too large to load at 9000h.
TapeFile NativeTapeFile(const std::string& path, std::span<const uint8_t> bytes,
                        std::vector<std::string>& warnings);

// The base name of a tape file's native files: the tape name without its trailing blanks,
// its code page bytes as UTF-8 characters, and the bytes that a file name must not hold
// (controls, / \ : * ? " < > |, the no-break space, a leading dot) as '_'. A name that is
// blank gives "NONAME", a custom block "CUSTOM".
std::string NativeBaseName(const TapeFile& file);

// The extensions of the native files of a kind, the first one the file's own: CAS and BAS,
// TXT, BIN, DAT.
std::vector<std::string_view> NativeExtensions(TapeFileKind kind);
