// A recording's size known ahead of its file: a WAV's header is laid out for it (RF64 beyond
// the 4 GiB of a RIFF file), so the signal is written once into a counter first.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "encode/signal_writer.h"

// The bytes at 44100 Hz that `write` puts into the recording named `outputName`, for
// OpenRecordingSink; 0 without counting for a name that is not a WAV file's.
uint64_t RecordingBytesAhead(std::string_view outputName, int baud,
                             const std::function<void(SignalWriter&)>& write);
