// Sound files on Windows, which has no libsndfile: WAV files through the system's
// multimedia API (winmm's RIFF calls), with PCM samples of 8 to 32 bits or floating point
// ones, any number of channels. The samples become floats exactly as libsndfile makes them,
// so that both builds read a file to the same values; other files are refused, saying
// what the Windows build reads.
#include <windows.h>
#include <mmreg.h>

#include <cstring>
#include <optional>
#include <vector>

#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "audio/sound_file.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "text/cp866.h"
#include "text/wide_text_windows.h"

namespace {

constexpr const char* kWhatIsRead =
    "the Windows build reads RAW recordings and WAV files of PCM or floating point samples";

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

struct SoundFile::State {
    ~State() {
        if (File) mmioClose(File, 0);
    }
    void Open();
    [[noreturn]] void Refuse(const std::string& action, const std::string& reason) const {
        throw StepFailure{"Cannot " + action + " " + FileNameToText(Name) + ": " + reason};
    }
    // Up to `frames` frames of the file's bytes into Bytes; the number read.
    size_t ReadBytes(size_t frames);

    std::string Name;
    HMMIO File = nullptr;
    LONG DataOffset = 0;
    int Channels = 0;
    int SampleRate = 0;
    size_t SampleBytes = 0;  // of one channel's sample
    bool Float = false;
    uint64_t Frames = 0;
    bool HeaderTooLong = false;  // the data chunk says more than the file holds
    std::string FormatText;
    uint64_t Position = 0;  // frames read
    std::vector<uint8_t> Bytes;
};

void SoundFile::State::Open() {
    uint64_t fileSize = 0;
    {
        // A missing name, a directory or a device is refused as every input is.
        InputFile probe(Name);
        ThrowIfRefused(EmptyInputRefusal(probe));
        fileSize = probe.Size();
    }
    std::wstring wide = WideText(Name);
    MMIOINFO info{};
    File = mmioOpenW(wide.data(), &info, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE);
    if (!File) ThrowFileError("open", Name, EACCES);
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
    Frames = std::min<uint64_t>(chunk.cksize, held) / wave.nBlockAlign;

    static const char* const kSampleTexts[] = {"8 bit", "16 bit", "24 bit", "32 bit"};
    FormatText = "WAV, " + std::to_string(SampleRate) + " Hz, " +
                 (Float ? (SampleBytes == 4 ? "32 bit float" : "64 bit float")
                        : kSampleTexts[SampleBytes - 1]) +
                 ", " + std::to_string(Channels) + (Channels == 1 ? " channel" : " channels");
    if (Frames == 0) Refuse("convert", "it holds no samples");
    if (SampleRate < kLowestSampleRate || SampleRate > kHighestSampleRate) {
        Refuse("convert", "its sample rate of " + std::to_string(SampleRate) + " Hz is outside " +
                              std::to_string(kLowestSampleRate) + " to " +
                              std::to_string(kHighestSampleRate) + " Hz");
    }
}

size_t SoundFile::State::ReadBytes(size_t frames) {
    const size_t frameBytes = SampleBytes * size_t(Channels);
    frames = size_t(std::min<uint64_t>(frames, Frames - std::min(Frames, Position)));
    Bytes.resize(std::max(Bytes.size(), frames * frameBytes));
    if (frames == 0) return 0;
    LONG got = mmioRead(File, reinterpret_cast<HPSTR>(Bytes.data()), LONG(frames * frameBytes));
    if (got < 0) ThrowFileError("read", Name, EIO);
    Position += size_t(got) / frameBytes;
    return size_t(got) / frameBytes;
}

SoundFile::SoundFile(const std::string& name) : Impl(std::make_unique<State>()) {
    Impl->Name = name;
    Impl->Open();  // the state closes what was opened before a refusal
}

SoundFile::~SoundFile() = default;

int SoundFile::Channels() const { return Impl->Channels; }
int SoundFile::SampleRate() const { return Impl->SampleRate; }
uint64_t SoundFile::Frames() const { return Impl->Frames; }
const std::string& SoundFile::FormatText() const { return Impl->FormatText; }
bool SoundFile::SixteenBit() const { return !Impl->Float && Impl->SampleBytes == 2; }

size_t SoundFile::ReadFloats(float* out, size_t frames) {
    State& s = *Impl;
    frames = s.ReadBytes(frames);
    // As libsndfile normalizes: the integer over 2^(bits-1) in single precision, unsigned
    // bytes about 128, doubles rounded to singles.
    const size_t count = frames * size_t(s.Channels);
    const uint8_t* in = s.Bytes.data();
    for (size_t i = 0; i < count; ++i, in += s.SampleBytes) {
        if (s.Float && s.SampleBytes == 4) {
            std::memcpy(&out[i], in, 4);
        } else if (s.Float) {
            double value;
            std::memcpy(&value, in, 8);
            out[i] = float(value);
        } else if (s.SampleBytes == 1) {
            out[i] = float(int(in[0]) - 128) * (1.0f / 128.0f);
        } else {
            // Little-endian into the top of 32 bits.
            uint32_t bits = 0;
            for (size_t b = 0; b < s.SampleBytes; ++b) {
                bits |= uint32_t(in[b]) << (8 * (4 - s.SampleBytes + b));
            }
            out[i] = float(int32_t(bits)) * (1.0f / 2147483648.0f);
        }
    }
    return frames;
}

size_t SoundFile::ReadShorts(int16_t* out, size_t frames) {
    frames = Impl->ReadBytes(frames);
    std::memcpy(out, Impl->Bytes.data(), frames * size_t(Impl->Channels) * 2);
    return frames;
}

void SoundFile::Rewind() {
    Impl->Position = 0;
    if (mmioSeek(Impl->File, Impl->DataOffset, SEEK_SET) != Impl->DataOffset) ThrowReadFailure();
}

int64_t SoundFile::FileOffset() const { return mmioSeek(Impl->File, 0, SEEK_CUR); }

void SoundFile::ThrowReadFailure() const { ThrowFileError("read", Impl->Name, EIO); }

// winmm's reader prints nothing.
std::string SoundFile::DecoderComplaint() const { return {}; }

bool SoundFile::EndedShort(uint64_t frames) const {
    return Impl->HeaderTooLong || frames < Impl->Frames;
}

std::string RecordingWildcard() { return "*.RAW;*.wav"; }
