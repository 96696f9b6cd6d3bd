// The recordings of the Windows build: WAV files through the system's multimedia API
// (winmm's RIFF calls), with PCM samples of 8 to 32 bits or floating point ones, any number
// of channels, at 44100 Hz; libsndfile and libsoxr have no Windows build, so other files
// and other rates are refused with that reason. The samples become 16-bit values exactly as
// libsndfile makes them, so that both builds decode the same file to the same bytes.
#include <windows.h>
#include <mmreg.h>

#include <cstring>
#include <optional>
#include <vector>

#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "audio/samples.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "text/cp866.h"
#include "text/utf16.h"

namespace {

// Samples per read, all channels together, as in the POSIX build.
constexpr size_t kBlockSamples = 64 * 1024;

// What the Windows build reads, for the refusals.
constexpr const char* kWhatIsRead =
    "the Windows build reads RAW recordings and WAV files of PCM or floating point samples";

std::wstring Wide(const std::string& text) {
    std::u16string wide = Utf8ToUtf16(text);
    return {wide.begin(), wide.end()};
}

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT: the format tag in front of one fixed GUID.
std::optional<WORD> SubFormatTag(const GUID& subFormat) {
    static const unsigned char kTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    if (subFormat.Data1 > 0xFFFF || subFormat.Data2 != 0x0000 || subFormat.Data3 != 0x0010 ||
        std::memcmp(subFormat.Data4, kTail, 8) != 0) {
        return std::nullopt;
    }
    return WORD(subFormat.Data1);
}

}  // namespace

struct RecordingSource::State {
    ~State() {
        if (File) mmioClose(File, 0);
    }

    void Open(const std::string& name);
    void SettleChannel(ChannelChoice choice);
    size_t ReadFrames(size_t frames);  // into Bytes; the number read
    void ToFloats(size_t frames);      // Bytes into Floats, as libsndfile reads them
    std::span<int16_t> ReadShorts();
    std::span<int16_t> ReadFloats();
    void ReachEnd() {
        InputEnded = true;
        CutShort = HeaderTooLong;
    }
    [[noreturn]] void Refuse(const std::string& action, const std::string& reason) const {
        throw StepFailure{"Cannot " + action + " " + FileNameToText(Name) + ": " + reason};
    }

    std::string Name;
    HMMIO File = nullptr;
    LONG DataOffset = 0;
    int Channels = 0;
    int SampleRate = 0;
    size_t SampleBytes = 0;  // of one channel's sample
    bool Float = false;
    uint64_t FrameCount = 0;
    bool HeaderTooLong = false;  // the data chunk says more than the file holds
    std::string FormatText;
    std::string ChannelText;
    int Channel = 0;  // -1 for the mix of all
    size_t BlockFrames = 0;
    bool ShortPath = false;  // 16-bit samples, one channel taken as it is
    std::vector<uint8_t> Bytes;
    std::vector<float> Floats, Mono;
    std::vector<int16_t> Out;
    uint64_t Position = 0;
    bool InputEnded = false;
    bool CutShort = false;
};

void RecordingSource::State::Open(const std::string& name) {
    Name = name;
    uint64_t fileSize = 0;
    {
        // A missing name, a directory or a device is refused as every input is.
        InputFile probe(name);
        ThrowIfRefused(EmptyInputRefusal(probe));
        fileSize = probe.Size();
    }
    std::wstring wide = Wide(name);
    MMIOINFO info{};
    File = mmioOpenW(wide.data(), &info, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (!File) ThrowFileError("open", name, EACCES);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(File, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) {
        Refuse("open", std::string("it is no WAV file; ") + kWhatIsRead);
    }
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    WAVEFORMATEXTENSIBLE format{};
    if (mmioDescend(File, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        chunk.cksize < sizeof(PCMWAVEFORMAT) ||
        mmioRead(File, reinterpret_cast<HPSTR>(&format),
                 LONG(std::min<DWORD>(chunk.cksize, sizeof format))) < LONG(sizeof(PCMWAVEFORMAT)) ||
        mmioAscend(File, &chunk, 0) != MMSYSERR_NOERROR) {
        Refuse("open", "its WAV header has no format of its samples");
    }
    const WAVEFORMATEX& wave = format.Format;
    WORD tag = wave.wFormatTag;
    if (tag == WAVE_FORMAT_EXTENSIBLE && chunk.cksize >= sizeof format) {
        tag = SubFormatTag(format.SubFormat).value_or(WORD(0));
    }
    Channels = wave.nChannels;
    SampleRate = int(wave.nSamplesPerSec);
    SampleBytes = Channels > 0 ? wave.nBlockAlign / size_t(Channels) : 0;
    Float = tag == WAVE_FORMAT_IEEE_FLOAT;
    const bool known = (tag == WAVE_FORMAT_PCM && SampleBytes >= 1 && SampleBytes <= 4) ||
                       (Float && (SampleBytes == 4 || SampleBytes == 8));
    if (!known || Channels == 0 || wave.nBlockAlign != SampleBytes * size_t(Channels)) {
        Refuse("open", "its samples are of a kind (WAV format " + std::to_string(tag) + ", " +
                           std::to_string(wave.wBitsPerSample) + " bit) that " +
                           "the Windows build does not read; it reads PCM and floating point");
    }
    chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(File, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) {
        Refuse("convert", "it holds no samples");
    }
    DataOffset = LONG(chunk.dwDataOffset);
    const uint64_t held = fileSize > uint64_t(DataOffset) ? fileSize - uint64_t(DataOffset) : 0;
    HeaderTooLong = chunk.cksize > held;
    FrameCount = std::min<uint64_t>(chunk.cksize, held) / wave.nBlockAlign;

    static const char* const kSampleTexts[] = {"8 bit", "16 bit", "24 bit", "32 bit"};
    FormatText = "WAV, " + std::to_string(SampleRate) + " Hz, " +
                 (Float ? (SampleBytes == 4 ? "32 bit float" : "64 bit float")
                        : kSampleTexts[SampleBytes - 1]) +
                 ", " + std::to_string(Channels) + (Channels == 1 ? " channel" : " channels");
    if (FrameCount == 0) Refuse("convert", "it holds no samples");
    if (SampleRate < kLowestSampleRate || SampleRate > kHighestSampleRate) {
        Refuse("convert", "its sample rate of " + std::to_string(SampleRate) + " Hz is outside " +
                              std::to_string(kLowestSampleRate) + " to " +
                              std::to_string(kHighestSampleRate) + " Hz");
    }
    if (SampleRate != kRecordingRate) {
        Refuse("convert", "its sample rate is " + std::to_string(SampleRate) +
                              " Hz; the Windows build has no resampler and reads 44100 Hz only");
    }
    BlockFrames = std::max<size_t>(1, kBlockSamples / size_t(Channels));
}

size_t RecordingSource::State::ReadFrames(size_t frames) {
    const size_t frameBytes = SampleBytes * size_t(Channels);
    frames = size_t(std::min<uint64_t>(frames, FrameCount - std::min(FrameCount, Position)));
    Bytes.resize(BlockFrames * frameBytes);
    if (frames == 0) return 0;
    LONG got = mmioRead(File, reinterpret_cast<HPSTR>(Bytes.data()), LONG(frames * frameBytes));
    if (got < 0) ThrowFileError("read", Name, EIO);
    return size_t(got) / frameBytes;
}

void RecordingSource::State::ToFloats(size_t frames) {
    // As libsndfile normalizes: the integer over 2^(bits-1) in single precision, unsigned
    // bytes about 128, doubles rounded to singles.
    const size_t count = frames * size_t(Channels);
    Floats.resize(std::max(Floats.size(), count));
    const uint8_t* in = Bytes.data();
    float* out = Floats.data();
    for (size_t i = 0; i < count; ++i, in += SampleBytes) {
        if (Float && SampleBytes == 4) {
            std::memcpy(&out[i], in, 4);
        } else if (Float) {
            double value;
            std::memcpy(&value, in, 8);
            out[i] = float(value);
        } else if (SampleBytes == 1) {
            out[i] = float(int(in[0]) - 128) * (1.0f / 128.0f);
        } else {
            // Little-endian into the top of 32 bits.
            uint32_t bits = 0;
            for (size_t b = 0; b < SampleBytes; ++b) bits |= uint32_t(in[b]) << (8 * (4 - SampleBytes + b));
            out[i] = float(int32_t(bits)) * (1.0f / 2147483648.0f);
        }
    }
}

void RecordingSource::State::SettleChannel(ChannelChoice choice) {
    SettledChannel settled = ::SettleChannel(
        choice, SampleRate, Channels, BlockFrames, [&](float* frames, size_t count) {
            size_t got = ReadFrames(count);
            Position += got;
            ToFloats(got);
            std::copy_n(Floats.begin(), got * size_t(Channels), frames);
            return got;
        });
    if (settled.Measured) {
        Position = 0;
        if (mmioSeek(File, DataOffset, SEEK_SET) != DataOffset) ThrowFileError("read", Name, EIO);
    }
    Channel = settled.Channel;
    ChannelText = std::move(settled.Text);
}

std::span<int16_t> RecordingSource::State::ReadShorts() {
    size_t got = ReadFrames(BlockFrames);
    if (got == 0) {
        ReachEnd();
        return {};
    }
    Position += got;
    Out.resize(got);
    const size_t width = size_t(Channels);
    for (size_t i = 0; i < got; ++i) {
        std::memcpy(&Out[i], &Bytes[2 * (i * width + size_t(Channel))], 2);
    }
    return {Out.data(), got};
}

std::span<int16_t> RecordingSource::State::ReadFloats() {
    size_t got = ReadFrames(BlockFrames);
    if (got == 0) {
        ReachEnd();
        return {};
    }
    Position += got;
    ToFloats(got);
    const float* mono = Floats.data();
    if (Channels > 1) {
        Mono.resize(got);
        ToMono(Floats.data(), got, size_t(Channels), Channel, Mono.data());
        mono = Mono.data();
    }
    Out.resize(got);
    ToSamples16(mono, got, Out.data());
    return {Out.data(), got};
}

RecordingSource::RecordingSource(const std::string& name, ChannelChoice choice)
    : Impl(std::make_unique<State>()) {
    State& s = *Impl;
    s.Open(name);
    s.SettleChannel(choice);
    s.ShortPath = !s.Float && s.SampleBytes == 2 && s.Channel >= 0;
}

RecordingSource::~RecordingSource() = default;

const std::string& RecordingSource::FormatText() const { return Impl->FormatText; }
const std::string& RecordingSource::ChannelText() const { return Impl->ChannelText; }

std::span<int16_t> RecordingSource::NextBlock() {
    if (Impl->InputEnded) return {};
    return Impl->ShortPath ? Impl->ReadShorts() : Impl->ReadFloats();
}

uint64_t RecordingSource::Position() const { return Impl->Position; }
uint64_t RecordingSource::Frames() const { return Impl->FrameCount; }
bool RecordingSource::CutShort() const { return Impl->CutShort; }

std::string RecordingWildcard() { return "*.RAW;*.wav"; }
