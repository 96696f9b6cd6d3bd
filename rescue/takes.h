// The takes of a rescue: every channel of every recording of the tape, each read by a rescue
// decoder of its own in one pass over the recording, and the blocks that each one found.
#pragma once

#include <string>
#include <vector>

#include "core/step_report.h"
#include "rescue/rescue_decoder.h"

struct Take {
    std::string Recording;  // the file's name, as given
    int Channel = 0;
    int Channels = 1;       // of the recording
    std::vector<RescuedBlock> Blocks;  // in the order of the recording
    SignalLevels Levels;               // along the whole recording
};

// How a take is named in the log: the recording's name, with its channel when it has more
// than one ("GAME.wav, left").
std::string TakeText(const Take& take);

// Reads the recordings in order (audio/recording_channels), each channel through a decoder
// of its own, and gives one take per channel. Logs the format of each recording and a
// recording cut short; shows the progress over all of them. Throws FileError or StepFailure
// for a recording that cannot be read.
std::vector<Take> ReadTakes(const std::vector<std::string>& recordings, StepReport& report);
