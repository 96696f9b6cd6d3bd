#include "audio/recording_source.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "audio/resampler.h"
#include "audio/samples.h"
#include "audio/sound_file.h"
#include "core/files.h"

namespace {

// Samples per read, all channels together: 128 KiB of 16-bit samples, or 256 KiB of floats.
// Less than the output file gathers, so that its writes stay whole pages of the file
// while the reads start on pages of theirs.
constexpr size_t kBlockSamples = 64 * 1024;
constexpr size_t kPage = 4096;

}  // namespace

struct RecordingSource::State {
    void SettleChannel(ChannelChoice choice);
    std::span<int16_t> ReadShorts();
    std::span<int16_t> ReadFloats();
    const float* ToMono(size_t frames);
    std::span<int16_t> Give(const float* values, size_t count);
    void ReachEnd();

    std::optional<SoundFile> Sound;
    std::string ChannelText;
    int Channel = 0;  // the one taken; -1 for the mix of all
    size_t BlockFrames = 0;
    bool ShortPath = false;     // 16-bit PCM at 44100 Hz, one channel: no floats at all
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

void RecordingSource::State::SettleChannel(ChannelChoice choice) {
    SettledChannel settled = ::SettleChannel(
        choice, Sound->SampleRate(), Sound->Channels(), BlockFrames,
        [&](float* frames, size_t count) { return Sound->ReadFloats(frames, count); });
    if (settled.Measured) Sound->Rewind();
    Channel = settled.Channel;
    ChannelText = std::move(settled.Text);
}

void RecordingSource::State::ReachEnd() {
    if (InputEnded) return;
    InputEnded = true;
    CutShort = Sound->EndedShort(Position);
}

std::span<int16_t> RecordingSource::State::ReadShorts() {
    auto frames = reinterpret_cast<int16_t*>(Frames->Data());
    size_t got = Sound->ReadShorts(frames, NextFrames);
    NextFrames = BlockFrames;
    if (got == 0) {
        ReachEnd();
        return {};
    }
    Position += got;
    if (Sound->Channels() == 1) return {frames, got};
    const size_t width = size_t(Sound->Channels());
    for (size_t i = 0; i < got; ++i) Out[i] = frames[i * width + size_t(Channel)];
    return {Out.data(), got};
}

const float* RecordingSource::State::ToMono(size_t frames) {
    const size_t width = size_t(Sound->Channels());
    const auto in = reinterpret_cast<const float*>(Frames->Data());
    if (width == 1) return in;
    ::ToMono(in, frames, width, Channel, Mono.data());
    return Mono.data();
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
            size_t got = Sound->ReadFloats(reinterpret_cast<float*>(Frames->Data()), NextFrames);
            NextFrames = BlockFrames;
            if (got > 0) {
                frames = got;
                Position += got;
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
    s.Sound.emplace(name);
    s.BlockFrames = std::max<size_t>(1, kBlockSamples / size_t(s.Sound->Channels()));
    s.SettleChannel(choice);
    const size_t width = size_t(s.Sound->Channels());
    s.ShortPath = s.Sound->SixteenBit() && s.Sound->SampleRate() == kRecordingRate &&
                  s.Channel >= 0;
    const size_t sampleBytes = s.ShortPath ? sizeof(int16_t) : sizeof(float);
    s.Frames.emplace(s.BlockFrames * width * sampleBytes);
    if (width > 1) s.Out.resize(s.BlockFrames);
    if (!s.ShortPath) {
        if (width > 1) s.Mono.resize(s.BlockFrames);
        const int rate = s.Sound->SampleRate();
        if (rate != kRecordingRate) s.Rate.emplace(rate, kRecordingRate);
    }
    // The samples of a PCM file lie behind its header, which rarely ends on a page: a first
    // read up to the next page lets every later one start on a page of the file.
    // Only the speed depends on it: wherever the library stands, it reads on from there.
    s.NextFrames = s.BlockFrames;
    const int64_t at = s.Sound->FileOffset();
    const size_t frameBytes = width * sizeof(int16_t);
    if (s.ShortPath && at > 0) {
        const size_t toPage = (kPage - size_t(at) % kPage) % kPage;
        if (toPage > 0 && toPage % frameBytes == 0) {
            s.NextFrames = std::min(s.BlockFrames, toPage / frameBytes);
        }
    }
}

RecordingSource::~RecordingSource() = default;

const std::string& RecordingSource::FormatText() const { return Impl->Sound->FormatText(); }
const std::string& RecordingSource::ChannelText() const { return Impl->ChannelText; }

std::span<int16_t> RecordingSource::NextBlock() {
    if (Impl->InputEnded && (!Impl->Rate || Impl->Flushed)) return {};
    return Impl->ShortPath ? Impl->ReadShorts() : Impl->ReadFloats();
}

uint64_t RecordingSource::Position() const { return Impl->Position; }
uint64_t RecordingSource::Frames() const { return Impl->Sound->Frames(); }
bool RecordingSource::CutShort() const { return Impl->CutShort; }

std::string RecordingSource::DecoderComplaint() const { return Impl->Sound->DecoderComplaint(); }
