// The takes of a rescue: every channel of every recording of the tape, each read by a rescue
// decoder of its own in one pass over the recording, and the blocks that each one found.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/report.h"
#include "rescue/rescue_decoder.h"

struct Take {
    std::string Recording;  // the file's name, as given
    int Channel = 0;
    int Channels = 1;       // of the recording
    std::vector<RescuedBlock> Blocks;  // in the order of the recording
};

// How a take is named in the log: the recording's name, with its channel when it has more
// than one ("GAME.wav, left").
std::string TakeText(const Take& take);

// One recording as samples of each of its channels, full scale -1..1, block by block.
// RAW: 16-bit signed little-endian mono at 44100 Hz.
class RecordingChannels {
public:
    // Opens the file; throws FileError when it cannot be read, StepFailure when it is empty.
    explicit RecordingChannels(const std::string& name);
    ~RecordingChannels();
    RecordingChannels(const RecordingChannels&) = delete;
    RecordingChannels& operator=(const RecordingChannels&) = delete;

    int Channels() const;
    double SampleRate() const;
    // "RAW, 44100 Hz, 16 bit, 1 channel"
    std::string FormatText() const;

    // Reads the next block; false at the end of the recording. Then Samples(c) holds the
    // block's samples of channel c, all channels as many, until the next call.
    bool Next();
    std::span<const float> Samples(int channel) const;

    // How far the reading has come, of how far it goes, in a unit of the reader's own.
    uint64_t Position() const;
    uint64_t Size() const;

private:
    struct State;
    std::unique_ptr<State> Impl;
};

// Reads the recordings in order, each channel through a decoder of its own, and gives one
// take per channel. Logs the format of each recording; shows the progress over all of them.
// Throws FileError or StepFailure for a recording that cannot be read.
std::vector<Take> ReadTakes(const std::vector<std::string>& recordings, StepReport& report);
