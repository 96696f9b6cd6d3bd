// The decoding chain: RAW --RawRecode--> MSR --Phase1Decode--> TX1 --Phase2Decode--> TX2
// --CasDecode--> CAS, TXT or BIN. Each step derives its names from names.FileName, stores
// them in `names`, and can be run again alone while its input exists.
#pragma once

#include <cstdint>
#include <string_view>

#include "audio/channel_choice.h"
#include "core/names.h"
#include "core/step_report.h"

// Each returns true when its output was written, false after a failure line.
// RawRecode reads a RAW recording as it is, any other through the sound file library,
// with the channel of the stronger tape signal unless `channel` says otherwise.
bool RawRecode(StepNames& names, StepReport& report);
bool RawRecodeWithChannel(StepNames& names, StepReport& report, ChannelChoice channel);
bool Phase1Decode(StepNames& names, StepReport& report);
bool Phase2Decode(StepNames& names, StepReport& report);

enum class CasOutcome { Failed, Extracted, UnknownType };

struct CasDecodeResult {
    CasOutcome Outcome = CasOutcome::Failed;
    uint8_t FileType = 0;  // the tenth type byte, once the header was read
};

// Writes the file stored on the tape to names.CasName (extension CAS, TXT or BIN). When the
// tape holds more files, a warning says how many and that `rescueCommand` (the front end's
// name for the rescue) reads them all.
CasDecodeResult CasDecode(StepNames& names, StepReport& report, std::string_view rescueCommand);
