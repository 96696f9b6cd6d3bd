// Where an encoder's recording goes: its 16-bit mono samples at 44100 Hz, handed over as
// little-endian bytes. A RAW recording takes them straight into its output file; a WAV or
// FLAC file gathers them in large blocks for the sound file library, through the
// resampler when it has another rate.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "core/files.h"

class RecordingSink {
public:
    // A RAW recording: the samples go straight into the output file, as they are.
    explicit RecordingSink(OutputFile& raw) : Raw(&raw) {}
    virtual ~RecordingSink() = default;
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    // Whole samples only, as the signal writer gives them.
    void Write(const void* data, size_t size) {
        if (Raw) {
            Raw->Write(data, size);
        } else if (size <= Capacity - Used) {
            std::memcpy(&Data[Used], data, size);
            Used += size;
        } else {
            WriteSlow(data, size);
        }
    }
    void WriteZeros(size_t count);

    // Puts out the rest and completes the file (a header, the resampler's last samples);
    // the output file is then ready to be committed.
    void Finish();

protected:
    // A sink that takes the samples in blocks, through Drain.
    RecordingSink();
    virtual void Drain(const uint8_t*, size_t) {}
    virtual void Complete() {}

private:
    void WriteSlow(const void* data, size_t size);
    void Flush();

    OutputFile* Raw = nullptr;
    std::optional<AlignedBuffer> Buffer;
    uint8_t* Data = nullptr;
    size_t Capacity = 0;
    size_t Used = 0;
};

// An output file as a sound file writer sees it: written anywhere, appended to or over what
// was written before; the file never has a hole (a write past its end fills one with zeros).
class PositionedOutput {
public:
    explicit PositionedOutput(OutputFile& output) : Output(output) {}
    // Writes `size` bytes at `at`; the position behind them.
    uint64_t Put(uint64_t at, const uint8_t* bytes, size_t size);
    uint64_t End() const { return EndAt; }

private:
    OutputFile& Output;
    uint64_t EndAt = 0;
};

// The recording counted, not written: how many bytes an encoder will hand over, known
// ahead of the file, whose WAV header is laid out for its size.
class RecordingCounter : public RecordingSink {
public:
    RecordingCounter() = default;
    // After Finish.
    uint64_t Bytes() const { return Counted; }

protected:
    void Drain(const uint8_t*, size_t size) override { Counted += size; }

private:
    uint64_t Counted = 0;
};

// By the output's name: a .WAV or .FLAC name (any letter case) gets a file of 16-bit mono
// samples at `sampleRate`; any other name gets the RAW recording, whose rate is 44100.
// `recordingBytes` is what the encoder will hand over (RecordingCounter), for a WAV's
// header: one of more than 4 GiB is RF64. Throws StepFailure when the library cannot write
// the file or a RAW one is asked for at another rate.
std::unique_ptr<RecordingSink> OpenRecordingSink(OutputFile& output, int sampleRate,
                                                 uint64_t recordingBytes = 0);
