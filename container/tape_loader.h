// A tape file of any form, told by its content: a container or a native file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/tape.h"

enum class TapeFormat { Cas, Tsx, Native };

struct LoadedTape {
    TapeFormat Format = TapeFormat::Native;
    TapeContents Contents;
};

// The form of a file's bytes, as LoadTape tells it.
TapeFormat FormatOfContent(std::span<const uint8_t> bytes);
// The form of a file, read whole; a file that cannot be read, or is larger than any tape,
// is taken for a native file, whose step then tells the reason.
TapeFormat FormatOfFile(const std::string& path);

// Reads the file whole. It is a .cas container when it starts with the block marker, a .tsx
// file when it starts with the signature ZXTape!, also a .cas container when it holds the
// marker further on (unless it is machine code in the disk layout), and otherwise a native
// file, typed by its extension. Whatever its name, so a BASIC image NAME.CAS and a container
// NAME.CAS are told apart. Throws StepFailure "Cannot read NAME: reason", FileError when the
// file cannot be read; every warning starts with the file's name.
LoadedTape LoadTape(const std::string& path, std::vector<std::string>& warnings);

// ".cas container", ".tsx file", "native file".
std::string_view FormatText(TapeFormat format);
