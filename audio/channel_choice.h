// Which channel of a recording carries the tape: chosen by the user, or measured.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "audio/butterworth.h"

enum class ChannelChoice {
    Strongest,  // the channel with the stronger tape signal
    Left,       // the first channel
    Right,      // the second channel
    Mix,        // the average of all channels
};

// "left" and "right" for the first two channels, "channel 3" and on for the others.
std::string ChannelName(int index);

// The channel a recording is read from, and the log's words for it: "left, as chosen",
// "right, the stronger tape signal at 1-3 kHz (left -30 dB, right -17 dB)". For
// ChannelChoice::Strongest the meter reads the first seconds of a recording of several
// channels through `readFrames` (interleaved floats, at most `count` frames into `frames`;
// 0 at the end); the reader then starts again from the beginning.
struct SettledChannel {
    int Channel = 0;  // -1 for the mix of all
    std::string Text;
    bool Measured = false;  // frames were read
};
SettledChannel SettleChannel(ChannelChoice choice, int sampleRate, int channels,
                             size_t blockFrames,
                             const std::function<size_t(float* frames, size_t count)>& readFrames);

// `count` interleaved frames of `width` channels as one: the channel `channel`, or for -1
// the average of all.
void ToMono(const float* frames, size_t count, size_t width, int channel, float* mono);

// Measures each channel's tape signal: the energy in the band of the two tones, 1 to 3 kHz,
// over the first seconds that hold signal there. A 10 ms block holds signal when one of the
// channels has a level of at least -40 dB in the band. The meter has seen enough after 3 s
// of such blocks, or after the first 60 s of the recording.
class TapeSignalMeter {
public:
    TapeSignalMeter(int sampleRate, int channels);

    // Interleaved frames. False once the meter has seen enough.
    bool Feed(const float* frames, size_t count);

    // The channel with the most energy in the band; the first of equals.
    int Strongest() const;
    // Each channel's level in the band: "left -17 dB, right silent".
    std::string LevelsText() const;

private:
    struct Channel {
        BandPassState Filter;
        double Block = 0;   // energy of the current block
        double Signal = 0;  // energy of the blocks that hold signal
        double All = 0;     // energy of every whole block
    };
    void EndBlock();
    // Of the blocks that hold signal; with none, of every block measured.
    std::vector<double> Energies() const;

    BandPass Band;
    std::vector<Channel> Channels;
    size_t BlockFrames;
    size_t InBlock = 0;
    size_t SignalBlocks = 0;
    size_t AllBlocks = 0;
    size_t EnoughSignalBlocks;
    size_t MostBlocks;
};
