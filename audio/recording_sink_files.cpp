// FLAC files through libsndfile, WAV files through the program's own writer, at any rate
// through libsoxr.
#include "audio/recording_sink.h"

#include <algorithm>
#include <bit>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/library_reason.h"
#include "audio/recording_names.h"
#include "audio/resampler.h"
#include "audio/samples.h"
#include "audio/sound_libraries.h"
#include "audio/wave_file_sink.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

// The encoders' 16-bit samples at 44100 Hz as 16-bit samples at another rate.
class RateConverter {
public:
    explicit RateConverter(int sampleRate) : Rate(kRecordingRate, sampleRate) {}

    std::span<const int16_t> Process(const int16_t* samples, size_t count) {
        Floats.resize(count);
        FromSamples16(samples, count, Floats.data());
        Resampled.clear();
        Rate.Process(Floats, Resampled);
        return Converted();
    }
    // The last samples, at the end of the input.
    std::span<const int16_t> Finish() {
        Resampled.clear();
        Rate.Finish(Resampled);
        return Converted();
    }

private:
    std::span<const int16_t> Converted() {
        Samples.resize(Resampled.size());
        ToSamples16(Resampled.data(), Resampled.size(), Samples.data());
        return Samples;
    }

    Resampler Rate;
    std::vector<float> Floats, Resampled;
    std::vector<int16_t> Samples;
};

const int16_t* AsSamples(const uint8_t* bytes) {
    static_assert(std::endian::native == std::endian::little);
    return reinterpret_cast<const int16_t*>(bytes);  // the sink's buffer is aligned
}

// A WAV file at another rate than the encoders'.
class ResampledWaveSink : public WaveFileSink {
public:
    ResampledWaveSink(OutputFile& output, int sampleRate, uint64_t expectedBytes)
        : WaveFileSink(output, sampleRate, expectedBytes), Rate(sampleRate) {}

protected:
    void Drain(const uint8_t* bytes, size_t size) override {
        WriteConverted(Rate.Process(AsSamples(bytes), size / 2));
    }
    void Complete() override {
        WriteConverted(Rate.Finish());
        WaveFileSink::Complete();
    }

private:
    void WriteConverted(std::span<const int16_t> samples) {
        WaveFileSink::Drain(reinterpret_cast<const uint8_t*>(samples.data()),
                            samples.size() * sizeof(int16_t));
    }

    RateConverter Rate;
};

// The library writes through these calls into the output file, which replaces its target
// only when complete. It writes its header first and completes it at the end.
class SoundFileSink : public RecordingSink {
public:
    SoundFileSink(OutputFile& output, int format, int sampleRate) : Output(output) {
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = 1;
        info.format = format | SF_FORMAT_PCM_16;
        File = Sndfile().OpenVirtual(&kCalls, SFM_WRITE, &info, this);
        if (!File) Fail(Sndfile().StrError(nullptr));
        if (sampleRate != kRecordingRate) Rate.emplace(sampleRate);
    }
    ~SoundFileSink() override {
        if (File) Sndfile().Close(File);  // after a failure: the output file is removed anyway
    }

protected:
    void Drain(const uint8_t* bytes, size_t size) override {
        if (Rate) {
            WriteSamples(Rate->Process(AsSamples(bytes), size / 2));
        } else {
            WriteSamples({AsSamples(bytes), size / 2});
        }
    }

    void Complete() override {
        if (Rate) WriteSamples(Rate->Finish());
        SNDFILE* file = File;
        File = nullptr;
        int error = Sndfile().Close(file);  // writes the header's lengths
        if (Error) std::rethrow_exception(Error);
        if (error != SF_ERR_NO_ERROR) Fail(Sndfile().ErrorNumber(error));
    }

private:
    [[noreturn]] void Fail(const char* reason) {
        if (Error) std::rethrow_exception(Error);
        throw StepFailure{"Cannot write " + FileNameToText(Output.Name()) + ": " +
                          LibraryReason(reason)};
    }

    void WriteSamples(std::span<const int16_t> samples) {
        if (samples.empty()) return;
        const auto count = sf_count_t(samples.size());
        if (Sndfile().WriteShorts(File, samples.data(), count) != count) {
            Fail(Sndfile().StrError(File));
        }
    }

    static SoundFileSink& Of(void* user) { return *static_cast<SoundFileSink*>(user); }
    static sf_count_t Length(void* user) { return sf_count_t(Of(user).Written.End()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        SoundFileSink& sink = Of(user);
        sf_count_t base = whence == SEEK_CUR ? sf_count_t(sink.Position)
                          : whence == SEEK_END ? sf_count_t(sink.Written.End())
                                               : 0;
        if (base + offset < 0) return -1;
        sink.Position = uint64_t(base + offset);
        return sf_count_t(sink.Position);
    }
    static sf_count_t Read(void*, sf_count_t, void*) { return 0; }
    static sf_count_t Tell(void* user) { return sf_count_t(Of(user).Position); }
    // No exception may pass through the library: the first one is kept for Complete or
    // Fail, and the library sees a write that failed.
    static sf_count_t WriteCall(const void* data, sf_count_t count, void* user) {
        SoundFileSink& sink = Of(user);
        if (sink.Error || count < 0) return 0;
        try {
            sink.Position =
                sink.Written.Put(sink.Position, static_cast<const uint8_t*>(data), size_t(count));
        } catch (...) {
            sink.Error = std::current_exception();
            return 0;
        }
        return count;
    }
    static inline SF_VIRTUAL_IO kCalls{Length, Seek, Read, WriteCall, Tell};

    OutputFile& Output;
    SNDFILE* File = nullptr;
    std::exception_ptr Error;
    PositionedOutput Written{Output};
    uint64_t Position = 0;
    std::optional<RateConverter> Rate;
};

}  // namespace

const bool kWritesFlac = true;

std::unique_ptr<RecordingSink> OpenRecordingSink(OutputFile& output, int sampleRate,
                                                 uint64_t recordingBytes) {
    std::optional<RecordingFormat> format = RecordingFormatOfName(output.Name());
    if (format == RecordingFormat::Wav) {
        const uint64_t expected = WaveBytesAt(sampleRate, recordingBytes);
        if (sampleRate == kRecordingRate) {
            return std::make_unique<WaveFileSink>(output, sampleRate, expected);
        }
        return std::make_unique<ResampledWaveSink>(output, sampleRate, expected);
    }
    if (format == RecordingFormat::Flac) {
        return std::make_unique<SoundFileSink>(output, SF_FORMAT_FLAC, sampleRate);
    }
    if (sampleRate != kRecordingRate) {
        throw StepFailure{"Cannot write " + FileNameToText(output.Name()) +
                          ": a RAW recording has 44100 samples per second"};
    }
    return std::make_unique<RecordingSink>(output);
}
