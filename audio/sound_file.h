// A sound file opened for reading, refused as a recording is refused: no regular file,
// empty, unreadable, no samples, a rate out of range. Through libsndfile on both systems;
// only opening the file differs (sound_descriptor). Only the readers in audio/ use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class SoundFile {
public:
    // Throws FileError when the file cannot be opened, StepFailure when it is refused.
    explicit SoundFile(const std::string& name);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    int Channels() const;
    int SampleRate() const;
    // As the file announces them.
    uint64_t Frames() const;
    // "WAV, 48000 Hz, 24 bit, 2 channels"
    const std::string& FormatText() const;
    // Whether the samples are 16-bit PCM, which ReadShorts gives as they are.
    bool SixteenBit() const;

    // Up to `count` interleaved frames; fewer only at the end, 0 there. Floats of full scale
    // -1..1, as libsndfile normalizes every kind of sample.
    size_t ReadFloats(float* frames, size_t count);
    size_t ReadShorts(int16_t* frames, size_t count);
    // Back to the first frame.
    void Rewind();
    // Where the reading stands in the file, in bytes; -1 when that is not known.
    int64_t FileOffset() const;

    // What the library's decoder printed while reading (a damaged MP3's frames), summed up
    // for a warning: "The MPEG decoder reported 12 problems in GAME.mp3, the first:
    // dequantization failed!"; empty when it printed nothing.
    std::string DecoderComplaint() const;

    [[noreturn]] void ThrowReadFailure() const;
    // At the end of the reading, `frames` read: throws for a failed read, and says whether
    // the file's data ended before its header said.
    bool EndedShort(uint64_t frames) const;

private:
    struct State;
    std::unique_ptr<State> Impl;
};
