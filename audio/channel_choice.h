// Which channel of a recording carries the tape: chosen by the user, or measured.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class ChannelChoice {
    Strongest,  // the channel with the stronger tape signal
    Left,       // the first channel
    Right,      // the second channel
    Mix,        // the average of all channels
};

// "left" and "right" for the first two channels, "channel 3" and on for the others.
std::string ChannelName(int index);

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
    struct Biquad {
        double B0, B1, B2, A1, A2;
        double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
        double Step(double x) {
            double y = B0 * x + B1 * X1 + B2 * X2 - A1 * Y1 - A2 * Y2;
            X2 = X1;
            X1 = x;
            Y2 = Y1;
            Y1 = y;
            return y;
        }
    };
    struct Channel {
        Biquad HighPass, LowPass;
        double Block = 0;   // energy of the current block
        double Signal = 0;  // energy of the blocks that hold signal
        double All = 0;     // energy of every whole block
    };
    void EndBlock();
    // Of the blocks that hold signal; with none, of every block measured.
    std::vector<double> Energies() const;

    std::vector<Channel> Channels;
    size_t BlockFrames;
    size_t InBlock = 0;
    size_t SignalBlocks = 0;
    size_t AllBlocks = 0;
    size_t EnoughSignalBlocks;
    size_t MostBlocks;
};
