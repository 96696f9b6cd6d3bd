// A recording as the rescue reads it: every channel on its own, at the file's own rate, as
// samples of full scale -1..1, block by block. RAW (by its name) or any file the sound file
// library opens.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class RecordingChannels {
public:
    // Opens the file; throws FileError when it cannot be opened, StepFailure when it is
    // refused as RecordingSource refuses it.
    explicit RecordingChannels(const std::string& name);
    ~RecordingChannels();
    RecordingChannels(const RecordingChannels&) = delete;
    RecordingChannels& operator=(const RecordingChannels&) = delete;

    int Channels() const;
    int SampleRate() const;
    // "RAW, 44100 Hz, 16 bit, 1 channel", "WAV, 48000 Hz, 24 bit, 2 channels"
    const std::string& FormatText() const;

    // Reads the next block; false at the end of the recording. Then Samples(c) holds the
    // block's samples of channel c, as many for every channel, until the next call.
    bool Next();
    std::span<const float> Samples(int channel) const;

    // Frames read so far, and the number the file announces.
    uint64_t Position() const;
    uint64_t Frames() const;

    // Once the end was reached: the file's data ended before its header said.
    bool CutShort() const;
    // What the sound library's decoder printed while reading, as a warning's text; empty
    // when it printed nothing (SoundFile::DecoderComplaint).
    std::string DecoderComplaint() const;

private:
    struct State;
    std::unique_ptr<State> Impl;
};
