#include "audio/recording_channels.h"

#include <optional>
#include <vector>

#include "audio/recording_names.h"
#include "audio/samples.h"
#include "audio/sound_file.h"
#include "core/file_step.h"
#include "core/files.h"

namespace {

// Frames per read, all channels together.
constexpr size_t kBlockSamples = 64 * 1024;

}  // namespace

struct RecordingChannels::State {
    // RAW: the file's bytes, a sample cut in two by a chunk kept for the next.
    bool ReadRaw() {
        std::span<const uint8_t> chunk = Raw->ReadChunk();
        if (chunk.empty()) return false;
        std::vector<float>& out = Channels[0];
        const size_t carried = Carried >= 0 ? 1 : 0;
        const size_t pairs = (chunk.size() - carried) / 2;
        // Sized once and written in place, so that the loop over the samples vectorizes.
        out.resize(carried + pairs);
        float* sample = out.data();
        if (carried) *sample++ = float(int16_t(Carried | chunk[0] << 8)) / kSampleScale;
        Carried = -1;
        const uint8_t* bytes = chunk.data() + carried;
        for (size_t i = 0; i < pairs; ++i) {
            sample[i] = float(int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8)) / kSampleScale;
        }
        const size_t at = carried + 2 * pairs;
        if (at < chunk.size()) Carried = chunk[at];  // a last odd byte is no sample
        Position = Raw->Position() / 2;
        return true;
    }

    bool ReadSound() {
        const size_t width = Channels.size();
        const size_t frames = Sound->ReadFloats(Interleaved.data(), Interleaved.size() / width);
        if (frames == 0) {
            if (!Ended) CutShort = Sound->EndedShort(Position);
            Ended = true;
            return false;
        }
        for (size_t c = 0; c < width; ++c) {
            std::vector<float>& out = Channels[c];
            out.resize(frames);
            for (size_t i = 0; i < frames; ++i) out[i] = Interleaved[i * width + c];
        }
        Position += frames;
        return true;
    }

    std::optional<InputFile> Raw;
    std::optional<SoundFile> Sound;
    std::string FormatText;
    int Rate = kRecordingRate;
    uint64_t Frames = 0;
    std::vector<float> Interleaved;
    std::vector<std::vector<float>> Channels;
    int Carried = -1;
    uint64_t Position = 0;
    bool Ended = false;
    bool CutShort = false;
};

RecordingChannels::RecordingChannels(const std::string& name) : Impl(std::make_unique<State>()) {
    State& s = *Impl;
    if (IsRawRecordingName(name)) {
        s.Raw.emplace(name);
        ThrowIfRefused(EmptyInputRefusal(*s.Raw));
        s.FormatText = "RAW, " + std::to_string(kRecordingRate) + " Hz, 16 bit, 1 channel";
        s.Frames = s.Raw->Size() / 2;
        s.Channels.resize(1);
        return;
    }
    s.Sound.emplace(name);
    s.FormatText = s.Sound->FormatText();
    s.Rate = s.Sound->SampleRate();
    s.Frames = s.Sound->Frames();
    const size_t width = size_t(s.Sound->Channels());
    s.Channels.resize(width);
    s.Interleaved.resize(std::max<size_t>(1, kBlockSamples / width) * width);
}

RecordingChannels::~RecordingChannels() = default;

int RecordingChannels::Channels() const { return int(Impl->Channels.size()); }
int RecordingChannels::SampleRate() const { return Impl->Rate; }
const std::string& RecordingChannels::FormatText() const { return Impl->FormatText; }

bool RecordingChannels::Next() { return Impl->Raw ? Impl->ReadRaw() : Impl->ReadSound(); }

std::span<const float> RecordingChannels::Samples(int channel) const {
    return Impl->Channels[size_t(channel)];
}

uint64_t RecordingChannels::Position() const { return Impl->Position; }
uint64_t RecordingChannels::Frames() const { return Impl->Frames; }
bool RecordingChannels::CutShort() const { return Impl->CutShort; }

std::string RecordingChannels::DecoderComplaint() const {
    return Impl->Sound ? Impl->Sound->DecoderComplaint() : std::string();
}
