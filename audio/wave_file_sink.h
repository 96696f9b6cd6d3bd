// The encoders' WAV files, written by the program itself on every system: the header laid
// out for the size the encoder announces (RF64 beyond the 4 GiB of a RIFF file), the samples
// behind it, and the header's sizes filled in at the end.
#pragma once

#include <cstdint>

#include "audio/recording_sink.h"
#include "audio/wave_header.h"

class WaveFileSink : public RecordingSink {
public:
    // `expectedBytes`: about how many bytes of samples will come, for the header's layout.
    WaveFileSink(OutputFile& output, int sampleRate, uint64_t expectedBytes);

protected:
    void Drain(const uint8_t* bytes, size_t size) override;
    void Complete() override;

private:
    OutputFile& Output;
    int SampleRate;
    WaveLayout Layout;
    uint64_t DataBytes = 0;
};

// About how many bytes of samples a recording of `recordingBytes` at 44100 Hz has at
// `sampleRate`, a second more than the rate's share, so that a layout never falls short.
uint64_t WaveBytesAt(int sampleRate, uint64_t recordingBytes);
