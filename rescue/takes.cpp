#include "rescue/takes.h"

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/files.h"
#include "encode/cassette.h"

namespace {

// Full scale of a 16-bit sample.
constexpr float kSampleScale = 32768.0f;

std::string ChannelText(int channel) {
    if (channel == 0) return "left";
    if (channel == 1) return "right";
    return "channel " + std::to_string(channel + 1);
}

}  // namespace

std::string TakeText(const Take& take) {
    std::string text = FileNameToText(take.Recording);
    if (take.Channels > 1) text += ", " + ChannelText(take.Channel);
    return text;
}

struct RecordingChannels::State {
    explicit State(const std::string& name) : Input(name) {}

    InputFile Input;
    std::vector<float> Samples;
    int Carried = -1;  // the first byte of a sample that the last chunk cut in two
};

RecordingChannels::RecordingChannels(const std::string& name)
    : Impl(std::make_unique<State>(name)) {
    ThrowIfRefused(EmptyInputRefusal(Impl->Input));
}

RecordingChannels::~RecordingChannels() = default;

int RecordingChannels::Channels() const { return 1; }

double RecordingChannels::SampleRate() const { return cassette::kSampleRate; }

std::string RecordingChannels::FormatText() const {
    return "RAW, " + std::to_string(cassette::kSampleRate) + " Hz, 16 bit, 1 channel";
}

bool RecordingChannels::Next() {
    State& s = *Impl;
    std::span<const uint8_t> chunk = s.Input.ReadChunk();
    if (chunk.empty()) return false;
    s.Samples.clear();
    size_t at = 0;
    if (s.Carried >= 0) {
        auto value = static_cast<int16_t>(s.Carried | chunk[0] << 8);
        s.Samples.push_back(float(value) / kSampleScale);
        s.Carried = -1;
        at = 1;
    }
    for (; at + 1 < chunk.size(); at += 2) {
        auto value = static_cast<int16_t>(chunk[at] | chunk[at + 1] << 8);
        s.Samples.push_back(float(value) / kSampleScale);
    }
    if (at < chunk.size()) s.Carried = chunk[at];  // a last odd byte is no sample
    return true;
}

std::span<const float> RecordingChannels::Samples(int) const { return Impl->Samples; }

uint64_t RecordingChannels::Position() const { return Impl->Input.Position(); }

uint64_t RecordingChannels::Size() const { return Impl->Input.Size(); }

std::vector<Take> ReadTakes(const std::vector<std::string>& recordings, StepReport& report) {
    // Each recording has an equal share of the bar, whatever its length.
    constexpr uint64_t kShare = 1'000'000;
    ProgressMeter progress(report, kShare * recordings.size());
    std::vector<Take> takes;
    for (size_t r = 0; r < recordings.size(); ++r) {
        RecordingChannels recording(recordings[r]);
        report.AddLine(BulletLine("Reading " + FileNameToText(recordings[r]) + ": " +
                                  recording.FormatText()));
        const int channels = recording.Channels();
        std::vector<std::unique_ptr<RescueDecoder>> decoders;
        const size_t first = takes.size();
        for (int c = 0; c < channels; ++c) {
            decoders.push_back(std::make_unique<RescueDecoder>(recording.SampleRate()));
            Take& take = takes.emplace_back();
            take.Recording = recordings[r];
            take.Channel = c;
            take.Channels = channels;
        }
        auto collect = [&] {
            for (int c = 0; c < channels; ++c) {
                std::vector<RescuedBlock> blocks = decoders[size_t(c)]->TakeBlocks();
                auto& kept = takes[first + size_t(c)].Blocks;
                for (RescuedBlock& block : blocks) kept.push_back(std::move(block));
            }
        };
        const uint64_t size = recording.Size();
        while (recording.Next()) {
            for (int c = 0; c < channels; ++c) decoders[size_t(c)]->Feed(recording.Samples(c));
            collect();
            progress.Update(kShare * r + (size == 0 ? kShare : recording.Position() * kShare / size));
        }
        for (auto& decoder : decoders) decoder->Finish();
        collect();
        progress.Update(kShare * (r + 1));
    }
    return takes;
}
