// The encoders' recordings on Windows: RAW, and WAV through the program's own writer, at
// 44100 Hz only: there is no resampler, and no FLAC, in the Windows build.
#include "audio/recording_names.h"
#include "audio/recording_sink.h"
#include "audio/samples.h"
#include "audio/wave_file_sink.h"
#include "core/step_frame.h"
#include "text/cp866.h"

std::unique_ptr<RecordingSink> OpenRecordingSink(OutputFile& output, int sampleRate,
                                                 uint64_t recordingBytes) {
    std::optional<RecordingFormat> format = RecordingFormatOfName(output.Name());
    if (format == RecordingFormat::Flac) {
        throw StepFailure{"Cannot write " + FileNameToText(output.Name()) +
                          ": the Windows build writes RAW and WAV recordings, not FLAC"};
    }
    if (sampleRate != kRecordingRate) {
        throw StepFailure{"Cannot write " + FileNameToText(output.Name()) +
                          (format == RecordingFormat::Wav
                               ? ": the Windows build has no resampler and writes 44100 Hz only"
                               : ": a RAW recording has 44100 samples per second")};
    }
    if (format == RecordingFormat::Wav) {
        return std::make_unique<WaveFileSink>(output, sampleRate, recordingBytes);
    }
    return std::make_unique<RecordingSink>(output);
}
