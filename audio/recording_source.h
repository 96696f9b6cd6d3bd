// A recording as the decoding chain reads it: 16-bit mono samples at 44100 Hz, made from
// any file the sound file library opens, block by block.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "audio/channel_choice.h"

// The sample rates a recording may have.
inline constexpr int kLowestSampleRate = 8000;
inline constexpr int kHighestSampleRate = 192000;

class RecordingSource {
public:
    // Opens the file and settles its channel; with ChannelChoice::Strongest that reads its
    // first seconds. Throws FileError when the file cannot be opened, StepFailure when it
    // is refused: the library cannot read it (its reason), no samples, a sample rate out
    // of range.
    RecordingSource(const std::string& name, ChannelChoice choice);
    ~RecordingSource();
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;

    // "WAV, 48000 Hz, 24 bit, 2 channels"
    const std::string& FormatText() const;
    // The channel used and why: "left, the stronger tape signal at 1-3 kHz (...)".
    const std::string& ChannelText() const;

    // The next samples, 16-bit mono at 44100 Hz; empty at the end. They stay until the next
    // call, and the caller may change them.
    std::span<int16_t> NextBlock();

    // Frames of the file read so far, and the number the file announces.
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
