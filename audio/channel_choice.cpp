#include "audio/channel_choice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

TapeSignalMeter::TapeSignalMeter(int sampleRate, int channels)
    : BlockFrames(std::max<size_t>(1, size_t(sampleRate * kBlockSeconds))),
      EnoughSignalBlocks(size_t(kEnoughSignalSeconds / kBlockSeconds)),
      MostBlocks(size_t(kMostSeconds / kBlockSeconds)) {
    // Second-order Butterworth high-pass at the band's low edge, low-pass at its high edge.
    auto filter = [&](double corner, bool highPass) {
        double w = 2 * std::numbers::pi * corner / sampleRate;
        double alpha = std::sin(w) / std::sqrt(2.0);
        double c = std::cos(w);
        double a0 = 1 + alpha;
        double b1 = highPass ? -(1 + c) : 1 - c;
        double b0 = std::abs(b1) / 2;
        return Biquad{b0 / a0, b1 / a0, b0 / a0, -2 * c / a0, (1 - alpha) / a0};
    };
    Channel channel{filter(kBandLow, true), filter(kBandHigh, false)};
    Channels.assign(size_t(std::max(channels, 1)), channel);
}

bool TapeSignalMeter::Feed(const float* frames, size_t count) {
    const size_t width = Channels.size();
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < width; ++c) {
            Channel& channel = Channels[c];
            double y = channel.LowPass.Step(channel.HighPass.Step(frames[i * width + c]));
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
