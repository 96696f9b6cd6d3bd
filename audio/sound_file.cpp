// Sound files through libsndfile, on both systems; only opening the file differs
// (audio/sound_descriptor).
#include "audio/sound_file.h"

#include <cstdio>
#include <mutex>
#include <string_view>

#include "audio/caught_stderr.h"
#include "audio/library_reason.h"
#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "audio/sound_descriptor.h"
#include "audio/sound_libraries.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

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

struct SoundFile::State {
    explicit State(const std::string& name) : Name(name) {}
    ~State() { Close(); }
    void Open();
    void Close();

    std::string Name;
    int Descriptor = -1;
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    std::string FormatText;
    bool ExactLength = true;  // the announced number of frames is a count, not a guess
    bool HeaderTooLong = false;  // the library found the header's lengths past the file's end
    CaughtStderr Printed;        // what its decoders print, kept off the screen
};

SoundFile::SoundFile(const std::string& name) : Impl(std::make_unique<State>(name)) {
    Impl->Open();  // the state closes what was opened before a refusal
}

void SoundFile::State::Open() {
    const std::string& name = Name;
    Descriptor = OpenSoundDescriptor(name);
    {
        // The library keeps the reason of a failed open in one variable of the process:
        // recordings opened on several threads at once wait for each other here.
        static std::mutex opening;
        std::lock_guard<std::mutex> guard(opening);
        File = Printed.Around(
            [&] { return Sndfile().OpenFd(Descriptor, SFM_READ, &Info, SF_FALSE); });
        if (!File) {
            throw StepFailure{"Cannot open " + FileNameToText(name) + ": " +
                              LibraryReason(Sndfile().StrError(nullptr))};
        }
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
}

SoundFile::~SoundFile() = default;

void SoundFile::State::Close() {
    if (File) Printed.Around([&] { return Sndfile().Close(File); });
    if (Descriptor >= 0) CloseSoundDescriptor(Descriptor);
    File = nullptr;
    Descriptor = -1;
}

int SoundFile::Channels() const { return Impl->Info.channels; }
int SoundFile::SampleRate() const { return Impl->Info.samplerate; }
uint64_t SoundFile::Frames() const { return uint64_t(Impl->Info.frames); }
const std::string& SoundFile::FormatText() const { return Impl->FormatText; }

bool SoundFile::SixteenBit() const {
    return (Impl->Info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

size_t SoundFile::ReadFloats(float* frames, size_t count) {
    sf_count_t got = Impl->Printed.Around(
        [&] { return Sndfile().ReadFloats(Impl->File, frames, sf_count_t(count)); });
    return got > 0 ? size_t(got) : 0;
}

size_t SoundFile::ReadShorts(int16_t* frames, size_t count) {
    sf_count_t got = Impl->Printed.Around(
        [&] { return Sndfile().ReadShorts(Impl->File, frames, sf_count_t(count)); });
    return got > 0 ? size_t(got) : 0;
}

void SoundFile::Rewind() {
    auto seek = [&] { return Sndfile().Seek(Impl->File, 0, SEEK_SET); };
    if (Impl->Printed.Around(seek) != 0) ThrowReadFailure();
    Impl->Printed.Restart();
}

int64_t SoundFile::FileOffset() const { return SoundDescriptorOffset(Impl->Descriptor); }

void SoundFile::ThrowReadFailure() const {
    throw StepFailure{"Cannot read " + FileNameToText(Impl->Name) + ": " +
                      LibraryReason(Sndfile().StrError(Impl->File))};
}

bool SoundFile::EndedShort(uint64_t frames) const {
    if (Sndfile().Error(Impl->File) == SF_ERR_SYSTEM) ThrowReadFailure();
    return Impl->HeaderTooLong || (Impl->ExactLength && frames < uint64_t(Impl->Info.frames));
}

std::string SoundFile::DecoderComplaint() const {
    const CaughtStderr& printed = Impl->Printed;
    if (printed.Lines() == 0) return {};
    const std::string format = FormatName(Impl->Info.format);
    return "The " + format + " decoder reported " + std::to_string(printed.Lines()) +
           (printed.Lines() == 1 ? " problem" : " problems") + " in " +
           FileNameToText(Impl->Name) + ", the first: " + FileNameToText(printed.FirstComplaint());
}

const bool kReadsEverySoundFile = true;

std::string RecordingWildcard() {
    struct Kind {
        const char* Extension;
        int Format;
    };
    static constexpr Kind kUsual[] = {{"wav", SF_FORMAT_WAV},   {"flac", SF_FORMAT_FLAC},
                                      {"aiff", SF_FORMAT_AIFF}, {"ogg", SF_FORMAT_OGG},
                                      {"mp3", SF_FORMAT_MPEG}};
    std::string wildcard = "*.RAW";
    const SndfileCalls* library = nullptr;
    try {
        library = &Sndfile();
    } catch (const StepFailure&) {
        return wildcard;  // without the library only RAW recordings can be read
    }
    int count = 0;
    library->Command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    auto libraryReads = [&](int format) {
        for (int i = 0; i < count; ++i) {
            SF_FORMAT_INFO info{};
            info.format = i;
            if (library->Command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 &&
                (info.format & SF_FORMAT_TYPEMASK) == format) {
                return true;
            }
        }
        return false;
    };
    for (const Kind& kind : kUsual) {
        if (libraryReads(kind.Format)) wildcard += std::string(";*.") + kind.Extension;
    }
    return wildcard;
}
