// Where an encoder's recording goes: its 16-bit mono samples at 44100 Hz, handed over as
// little-endian bytes and gathered in large blocks. A RAW recording takes the blocks as
// they are; a WAV or FLAC file takes them through the sound file library, and through the
// resampler when it has another rate.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/files.h"

class RecordingSink {
public:
    virtual ~RecordingSink() = default;
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    // Whole samples only, as the signal writer gives them.
    void Write(const void* data, size_t size) {
        if (size <= Capacity - Used) {
            std::memcpy(&Buffer[Used], data, size);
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
    RecordingSink();
    // A block of whole samples.
    virtual void Drain(const uint8_t* bytes, size_t size) = 0;
    virtual void Complete() {}

private:
    void WriteSlow(const void* data, size_t size);
    void Flush();

    AlignedBuffer Buffer;
    size_t Capacity;
    size_t Used = 0;
};

// By the output's name: a .WAV or .FLAC name (any letter case) gets a file of 16-bit mono
// samples at `sampleRate`; any other name gets the RAW recording, whose rate is 44100.
// Throws StepFailure when the library cannot write the file or a RAW one is asked for at
// another rate.
std::unique_ptr<RecordingSink> OpenRecordingSink(OutputFile& output, int sampleRate);
