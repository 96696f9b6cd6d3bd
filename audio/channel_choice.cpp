#include "audio/channel_choice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kBandLow = 1000;   // Hz
constexpr double kBandHigh = 3000;  // Hz
constexpr double kSignalPower = 1e-4;  // -40 dB of full scale
constexpr double kBlockSeconds = 0.01;
constexpr double kEnoughSignalSeconds = 3;
constexpr double kMostSeconds = 60;

}  // namespace

std::string ChannelName(int index) {
    if (index == 0) return "left";
    if (index == 1) return "right";
    return "channel " + std::to_string(index + 1);
}

SettledChannel SettleChannel(ChannelChoice choice, int sampleRate, int channels,
                             size_t blockFrames,
                             const std::function<size_t(float* frames, size_t count)>& readFrames) {
    if (channels == 1) return {0, "mono, the only one"};
    switch (choice) {
        case ChannelChoice::Left: return {0, "left, as chosen"};
        case ChannelChoice::Right: return {1, "right, as chosen"};
        case ChannelChoice::Mix:
            return {-1, "mix of the " + std::to_string(channels) + " channels, as chosen"};
        case ChannelChoice::Strongest: break;
    }
    TapeSignalMeter meter(sampleRate, channels);
    std::vector<float> frames(blockFrames * size_t(channels));
    for (;;) {
        size_t got = readFrames(frames.data(), blockFrames);
        if (got == 0 || !meter.Feed(frames.data(), got)) break;
    }
    SettledChannel settled;
    settled.Channel = meter.Strongest();
    settled.Text = ChannelName(settled.Channel) +
                   (channels == 2 ? ", the stronger" : ", the strongest") +
                   " tape signal at 1-3 kHz (" + meter.LevelsText() + ")";
    settled.Measured = true;
    return settled;
}

void ToMono(const float* in, size_t frames, size_t width, int channel, float* out) {
    if (channel >= 0) {
        for (size_t i = 0; i < frames; ++i) out[i] = in[i * width + size_t(channel)];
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
}

TapeSignalMeter::TapeSignalMeter(int sampleRate, int channels)
    : Band(BandPass::Butterworth(sampleRate, kBandLow, kBandHigh)),
      Channels(size_t(std::max(channels, 1))),
      BlockFrames(std::max<size_t>(1, size_t(sampleRate * kBlockSeconds))),
      EnoughSignalBlocks(size_t(kEnoughSignalSeconds / kBlockSeconds)),
      MostBlocks(size_t(kMostSeconds / kBlockSeconds)) {}

bool TapeSignalMeter::Feed(const float* frames, size_t count) {
    const size_t width = Channels.size();
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < width; ++c) {
            Channel& channel = Channels[c];
            double y = Band.Step(channel.Filter, frames[i * width + c]);
            channel.Block += y * y;
        }
        if (++InBlock == BlockFrames) {
            EndBlock();
            if (SignalBlocks >= EnoughSignalBlocks || AllBlocks >= MostBlocks) return false;
        }
    }
    return true;
}

void TapeSignalMeter::EndBlock() {
    double loudest = 0;
    for (const Channel& channel : Channels) loudest = std::max(loudest, channel.Block);
    // Not a number (from a damaged file) holds no signal.
    const bool signal = loudest / double(BlockFrames) >= kSignalPower;
    for (Channel& channel : Channels) {
        double block = std::isfinite(channel.Block) ? channel.Block : 0;
        channel.All += block;
        if (signal) channel.Signal += block;
        channel.Block = 0;
    }
    if (signal) ++SignalBlocks;
    ++AllBlocks;
    InBlock = 0;
}

std::vector<double> TapeSignalMeter::Energies() const {
    std::vector<double> energies;
    for (const Channel& channel : Channels) {
        energies.push_back(SignalBlocks > 0 ? channel.Signal : channel.All);
    }
    return energies;
}

int TapeSignalMeter::Strongest() const {
    const std::vector<double> energies = Energies();
    return int(std::max_element(energies.begin(), energies.end()) - energies.begin());
}

std::string TapeSignalMeter::LevelsText() const {
    const std::vector<double> energies = Energies();
    const double frames = double(std::max<size_t>(1, SignalBlocks > 0 ? SignalBlocks : AllBlocks) *
                                 BlockFrames);
    std::string text;
    for (size_t c = 0; c < energies.size(); ++c) {
        if (c > 0) text += ", ";
        text += ChannelName(int(c)) + " ";
        double power = energies[c] / frames;
        if (!(power > 0)) {
            text += "silent";
        } else {
            text += std::to_string(int(std::lround(10 * std::log10(power)))) + " dB";
        }
    }
    return text;
}
