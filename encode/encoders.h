// The three encoders: a source file becomes the RAW recording of its tape file, written
// beside the source under the RAW extension and stored as the MSR name.
#pragma once

#include <string>
#include <string_view>

#include "core/names.h"
#include "core/step_report.h"
#include "format/cassette.h"

// The recording an encoder writes. An empty name is the source's name with the extension
// RAW; a name ending in .WAV or .FLAC (any letter case) gets that file of 16-bit mono
// samples at SampleRate, any other name a RAW recording, which is always at 44100 Hz.
struct RecordingTarget {
    std::string Name;
    int SampleRate = cassette::kSampleRate;
    int Baud = cassette::kStandardBaud;  // or cassette::kDoubleBaud
    // Given by the user: it then holds for every block of a .tsx file too, whose blocks are
    // otherwise written at their own rates.
    bool BaudChosen = false;
};

// Each returns true when the recording was written, false after a failure line.
bool EncodeTextFile(std::string_view sourceName, StepNames& names, StepReport& report);
bool EncodeBasicFile(std::string_view sourceName, StepNames& names, StepReport& report);
// Machine code in the MSX disk layout (FEh, start, end, execution address, then the bytes)
// keeps its own addresses; any other is loaded and started at 9000h.
bool EncodeBinaryFile(std::string_view sourceName, StepNames& names, StepReport& report);

enum class EncoderKind { None, Text, Basic, Binary };

// The encoder that File > New runs for an extension (dot included), in any letter case.
// The test is a plain substring test, so ".B" is a text (it occurs in ".BAS").
EncoderKind ChooseEncoder(std::string_view extension);
// The failure line's text for a source whose extension no encoder takes.
std::string NoEncoderRefusal(std::string_view sourceName);

bool RunEncoderOfKind(EncoderKind kind, std::string_view sourceName, StepNames& names,
                      StepReport& report, const RecordingTarget& target = {});
