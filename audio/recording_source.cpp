#include "audio/recording_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "audio/library_reason.h"
#include "audio/resampler.h"
#include "audio/samples.h"
#include "audio/sound_libraries.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

// Samples per read, all channels together: 128 KiB of 16-bit samples, or 256 KiB of floats.
// Less than the output file gathers, so that its writes stay whole pages of the file
// while the reads start on pages of theirs.
constexpr size_t kBlockSamples = 64 * 1024;
constexpr size_t kPage = 4096;

std::string FormatName(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    // WAVE_FORMAT_EXTENSIBLE is a WAV file to its user; the library calls NIST Sphere "WAV"
    // and MPEG audio "MPEG-1/2 Audio".
    if (major == SF_FORMAT_WAVEX) return "WAV";
    if (major == SF_FORMAT_NIST) return "NIST";
    if (major == SF_FORMAT_MPEG) return "MPEG";
    SF_FORMAT_INFO info{};
    info.format = major;
    if (Sndfile().Command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) {
        return "audio";
    }
    std::string name = info.name;
    return name.substr(0, name.find(" ("));  // "FLAC (Free Lossless Audio Codec)"
}

std::string SampleText(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return "8 bit";
        case SF_FORMAT_PCM_16: return "16 bit";
        case SF_FORMAT_PCM_24: return "24 bit";
        case SF_FORMAT_PCM_32: return "32 bit";
        case SF_FORMAT_FLOAT: return "32 bit float";
        case SF_FORMAT_DOUBLE: return "64 bit float";
        default: break;
    }
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_SUBMASK;
    if (Sndfile().Command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) {
        return {};
    }
    return info.name;  // "Vorbis", "MPEG Layer III", "IMA ADPCM"
}

std::string DescribeFormat(const SF_INFO& info) {
    std::string text = FormatName(info.format) + ", " + std::to_string(info.samplerate) + " Hz";
    if (std::string samples = SampleText(info.format); !samples.empty()) text += ", " + samples;
    text += ", " + std::to_string(info.channels) + (info.channels == 1 ? " channel" : " channels");
    return text;
}

}  // namespace

struct RecordingSource::State {
    ~State() {
        if (File) Sndfile().Close(File);
        if (Descriptor >= 0) close(Descriptor);
    }

    void Open(const std::string& name);
    void SettleChannel(ChannelChoice choice);
    std::span<int16_t> ReadShorts();
    std::span<int16_t> ReadFloats();
    const float* ToMono(size_t frames);
    std::span<int16_t> Give(const float* values, size_t count);
    void ReachEnd();
    [[noreturn]] void ThrowReadFailure() const {
        throw StepFailure{"Cannot read " + FileNameToText(Name) + ": " +
                          LibraryReason(Sndfile().StrError(File))};
    }

    std::string Name;
    int Descriptor = -1;
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    std::string FormatText;
    std::string ChannelText;
    int Channel = 0;  // the one taken; -1 for the mix of all
    size_t BlockFrames = 0;
    bool ShortPath = false;     // 16-bit PCM at 44100 Hz, one channel: no floats at all
    bool ExactLength = true;    // the announced number of frames is a count, not a guess
    bool HeaderTooLong = false;  // the library found the header's lengths past the file's end
    std::optional<Resampler> Rate;
    // The frames as read: page-aligned, since the kernel copies into such a buffer fastest.
    std::optional<AlignedBuffer> Frames;
    size_t NextFrames = 0;  // of the next read: the first one ends on a page of the file
    std::vector<float> Mono, Resampled;
    std::vector<int16_t> Out;
    uint64_t Position = 0;
    bool InputEnded = false;
    bool Flushed = false;
    bool CutShort = false;
};

void RecordingSource::State::Open(const std::string& name) {
    Name = name;
    Descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Descriptor < 0) ThrowFileError("open", name, errno);
    struct stat info;
    if (fstat(Descriptor, &info) != 0) ThrowFileError("open", name, errno);
    if (S_ISDIR(info.st_mode)) ThrowFileError("open", name, EISDIR);
    // A pipe or a device could keep the library waiting, or give no end at all.
    if (!S_ISREG(info.st_mode)) {
        throw StepFailure{"Cannot open " + FileNameToText(name) + ": it is not a regular file"};
    }
    ThrowIfRefused(EmptyInputRefusal(InputFile(name)));
    File = Sndfile().OpenFd(Descriptor, SFM_READ, &Info, SF_FALSE);
    if (!File) {
        throw StepFailure{"Cannot open " + FileNameToText(name) + ": " +
                          LibraryReason(Sndfile().StrError(nullptr))};
    }
    FormatText = DescribeFormat(Info);
    if (Info.frames <= 0) {
        throw StepFailure{"Cannot convert " + FileNameToText(name) + ": it holds no samples"};
    }
    if (Info.samplerate < kLowestSampleRate || Info.samplerate > kHighestSampleRate) {
        throw StepFailure{"Cannot convert " + FileNameToText(name) + ": its sample rate of " +
                          std::to_string(Info.samplerate) + " Hz is outside " +
                          std::to_string(kLowestSampleRate) + " to " +
                          std::to_string(kHighestSampleRate) + " Hz"};
    }
    // An MPEG stream's length is the library's estimate.
    ExactLength =
        (Info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG && Info.frames != SF_COUNT_MAX;
    // The library shortens a chunk that runs past the end of the file, and says so.
    char log[4096] = {};
    Sndfile().Command(File, SFC_GET_LOG_INFO, log, sizeof log);
    HeaderTooLong = std::string_view(log).find(" (should be ") != std::string_view::npos;
    BlockFrames = std::max<size_t>(1, kBlockSamples / size_t(Info.channels));
}

void RecordingSource::State::SettleChannel(ChannelChoice choice) {
    const int channels = Info.channels;
    if (channels == 1) {
        Channel = 0;
        ChannelText = "mono, the only one";
        return;
    }
    switch (choice) {
        case ChannelChoice::Left:
            Channel = 0;
            ChannelText = "left, as chosen";
            return;
        case ChannelChoice::Right:
            Channel = 1;
            ChannelText = "right, as chosen";
            return;
        case ChannelChoice::Mix:
            Channel = -1;
            ChannelText = "mix of the " + std::to_string(channels) + " channels, as chosen";
            return;
        case ChannelChoice::Strongest: break;
    }
    TapeSignalMeter meter(Info.samplerate, channels);
    std::vector<float> frames(BlockFrames * size_t(channels));
    for (;;) {
        sf_count_t got = Sndfile().ReadFloats(File, frames.data(), sf_count_t(BlockFrames));
        if (got <= 0 || !meter.Feed(frames.data(), size_t(got))) break;
    }
    if (Sndfile().Seek(File, 0, SEEK_SET) != 0) {
        ThrowReadFailure();
    }
    Channel = meter.Strongest();
    ChannelText = ChannelName(Channel) + (channels == 2 ? ", the stronger" : ", the strongest") +
                  " tape signal at 1-3 kHz (" + meter.LevelsText() + ")";
}

void RecordingSource::State::ReachEnd() {
    if (InputEnded) return;
    InputEnded = true;
    if (Sndfile().Error(File) == SF_ERR_SYSTEM) {
        ThrowReadFailure();
    }
    CutShort = HeaderTooLong || (ExactLength && Position < uint64_t(Info.frames));
}

std::span<int16_t> RecordingSource::State::ReadShorts() {
    auto frames = reinterpret_cast<int16_t*>(Frames->Data());
    sf_count_t got = Sndfile().ReadShorts(File, frames, sf_count_t(NextFrames));
    NextFrames = BlockFrames;
    if (got <= 0) {
        ReachEnd();
        return {};
    }
    Position += uint64_t(got);
    if (Info.channels == 1) return {frames, size_t(got)};
    const size_t width = size_t(Info.channels);
    for (size_t i = 0; i < size_t(got); ++i) Out[i] = frames[i * width + size_t(Channel)];
    return {Out.data(), size_t(got)};
}

const float* RecordingSource::State::ToMono(size_t frames) {
    const size_t width = size_t(Info.channels);
    const auto in = reinterpret_cast<const float*>(Frames->Data());
    if (width == 1) return in;
    float* out = Mono.data();
    if (Channel >= 0) {
        for (size_t i = 0; i < frames; ++i) out[i] = in[i * width + size_t(Channel)];
    } else if (width == 2) {
        for (size_t i = 0; i < frames; ++i) out[i] = (in[2 * i] + in[2 * i + 1]) * 0.5f;
    } else {
        const float share = 1.0f / float(width);
        for (size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (size_t c = 0; c < width; ++c) sum += in[i * width + c];
            out[i] = sum * share;
        }
    }
    return out;
}

std::span<int16_t> RecordingSource::State::Give(const float* values, size_t count) {
    if (Out.size() < count) Out.resize(count);
    ToSamples16(values, count, Out.data());
    return {Out.data(), count};
}

std::span<int16_t> RecordingSource::State::ReadFloats() {
    for (;;) {
        const float* mono = nullptr;
        size_t frames = 0;
        if (!InputEnded) {
            sf_count_t got = Sndfile().ReadFloats(
                File, reinterpret_cast<float*>(Frames->Data()), sf_count_t(NextFrames));
            NextFrames = BlockFrames;
            if (got > 0) {
                frames = size_t(got);
                Position += uint64_t(got);
                mono = ToMono(frames);
            } else {
                ReachEnd();
            }
        }
        if (!Rate) return mono ? Give(mono, frames) : std::span<int16_t>();
        Resampled.clear();
        if (mono) {
            Rate->Process({mono, frames}, Resampled);
        } else if (!Flushed) {
            Rate->Finish(Resampled);
            Flushed = true;
        }
        if (!Resampled.empty()) return Give(Resampled.data(), Resampled.size());
        if (Flushed) return {};
    }
}

RecordingSource::RecordingSource(const std::string& name, ChannelChoice choice)
    : Impl(std::make_unique<State>()) {
    State& s = *Impl;
    s.Open(name);
    s.SettleChannel(choice);
    const size_t width = size_t(s.Info.channels);
    s.ShortPath = (s.Info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 &&
                  s.Info.samplerate == kRecordingRate && s.Channel >= 0;
    const size_t sampleBytes = s.ShortPath ? sizeof(int16_t) : sizeof(float);
    s.Frames.emplace(s.BlockFrames * width * sampleBytes);
    if (width > 1) s.Out.resize(s.BlockFrames);
    if (!s.ShortPath) {
        if (width > 1) s.Mono.resize(s.BlockFrames);
        if (s.Info.samplerate != kRecordingRate) s.Rate.emplace(s.Info.samplerate, kRecordingRate);
    }
    // The samples of a PCM file lie behind its header, which rarely ends on a page: a first
    // read up to the next page lets every later one start on a page of the file.
    // Only the speed depends on it: wherever the library stands, it reads on from there.
    s.NextFrames = s.BlockFrames;
    const off_t at = lseek(s.Descriptor, 0, SEEK_CUR);
    const size_t frameBytes = width * sizeof(int16_t);
    if (s.ShortPath && at > 0) {
        const size_t toPage = (kPage - size_t(at) % kPage) % kPage;
        if (toPage > 0 && toPage % frameBytes == 0) {
            s.NextFrames = std::min(s.BlockFrames, toPage / frameBytes);
        }
    }
}

RecordingSource::~RecordingSource() = default;

const std::string& RecordingSource::FormatText() const { return Impl->FormatText; }
const std::string& RecordingSource::ChannelText() const { return Impl->ChannelText; }

std::span<int16_t> RecordingSource::NextBlock() {
    if (Impl->InputEnded && (!Impl->Rate || Impl->Flushed)) return {};
    return Impl->ShortPath ? Impl->ReadShorts() : Impl->ReadFloats();
}

uint64_t RecordingSource::Position() const { return Impl->Position; }
uint64_t RecordingSource::Frames() const { return uint64_t(Impl->Info.frames); }
bool RecordingSource::CutShort() const { return Impl->CutShort; }
