/*
 * Runs `write` against a counting sink to learn a WAV's size; whatever it reads must still be
 * there for the real run.
 */
#include "encode/recording_count.h"

#include "audio/recording_names.h"

uint64_t RecordingBytesAhead(std::string_view outputName, int baud,
                             const std::function<void(SignalWriter&)>& write) {
    if (RecordingFormatOfName(outputName) != RecordingFormat::Wav) return 0;
    RecordingCounter counter;
    SignalWriter signal(counter, baud);
    write(signal);
    counter.Finish();
    return counter.Bytes();
}
