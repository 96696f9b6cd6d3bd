#include "audio/wave_file_sink.h"

#include <string>
#include <vector>

#include "audio/samples.h"
#include "core/step_frame.h"
#include "text/cp866.h"

WaveFileSink::WaveFileSink(OutputFile& output, int sampleRate, uint64_t expectedBytes)
    : Output(output), SampleRate(sampleRate), Layout(WaveLayoutFor(expectedBytes)) {
    const std::vector<uint8_t> header = WaveHeader(Layout, 0, SampleRate);
    Output.Write(header.data(), header.size());
}

void WaveFileSink::Drain(const uint8_t* bytes, size_t size) {
    Output.Write(bytes, size);
    DataBytes += size;
}

void WaveFileSink::Complete() {
    // Never a header whose sizes wrapped: a file that outgrew its layout is refused.
    if (Layout == WaveLayout::Riff && WaveLayoutFor(DataBytes) != WaveLayout::Riff) {
        throw StepFailure{"Cannot write " + FileNameToText(Output.Name()) + ": its " +
                          std::to_string(DataBytes) +
                          " bytes of samples outgrew the WAV header laid out for them"};
    }
    if (DataBytes % 2 != 0) Output.WriteZeros(1);  // a chunk's pad byte
    const std::vector<uint8_t> header = WaveHeader(Layout, DataBytes, SampleRate);
    Output.Overwrite(0, header.data(), header.size());
}

uint64_t WaveBytesAt(int sampleRate, uint64_t recordingBytes) {
    if (sampleRate == kRecordingRate) return recordingBytes;
    const uint64_t samples = recordingBytes / 2 * uint64_t(sampleRate) / kRecordingRate;
    return 2 * (samples + uint64_t(sampleRate));
}
