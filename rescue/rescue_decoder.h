// The rescue decoder: reads the tape's blocks from one channel of a recording, whatever its
// rate, level, polarity, noise and speed, and says of every frame it could not read cleanly
// where it was. It takes samples as they come and keeps only what the current block needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rescue/tape_signal.h"

// Why a frame of a block is doubtful. Its byte is always kept, as its best reading.
enum class FrameDamageKind : uint8_t {
    BadStartBit,  // the frame's start bit did not read as a 0
    BadStopBit,   // a stop bit did not read as a 1
    UnclearBit,   // a data bit whose cells could be either value
    Dropout,      // the signal's level fell inside the block (a dropout, a hole, a clog)
    WeakCell,     // the signal was there, but a cell of the frame did not show it: noise
    OutOfStep,    // the signal is back after a dropout, but the frames are not yet in step
    Slipped,      // read where the framing moved, perhaps at the wrong shift of cells
    // Not the decoder's: a frame that its file's layout cannot vouch for (a type byte that
    // disagrees with the others, a byte after a frame lost or gained).
    OutOfLayout,
};

struct FrameDamage {
    uint64_t Offset = 0;  // of the byte in its block; a block cut short names its cut at its size
    double Time = 0;      // seconds from the start of the recording
    FrameDamageKind Kind = FrameDamageKind::UnclearBit;
    // The signal around the frame, kept for the first kMaxWaveforms damaged frames of a
    // recording.
    std::shared_ptr<const FrameWaveform> Waveform;
};

// One block as it stood on the tape: the bytes behind one leader.
struct RescuedBlock {
    std::vector<uint8_t> Bytes;
    double Start = 0;  // seconds: the end of its leader, where its first start bit begins
    double End = 0;    // seconds: after its last stop bit
    double Baud = 0;   // the bit rate measured from its leader
    double LeaderSeconds = 0;  // how long its leader was
    bool Inverted = false;     // the recording's polarity was the other way round here
    std::vector<FrameDamage> Damage;  // in the order of the bytes
    // Where the signal went away and the block ended with it: the first frame read past its
    // end, as a damaged frame keeps it; null when the block ended otherwise.
    std::shared_ptr<const FrameWaveform> CutWaveform;
    // The recording ended inside it, the signal still there: what it lacks went after its bytes.
    bool CutByRecordingsEnd = false;

    // What the block sounded like, for the report and a viewer.
    double Level = 0;          // the tones' mean amplitude after the band-pass, full scale 1
    double SignalToNoise = 0;  // dB: the bit cells' strength over what no bit value explains
    HalfWaveHistogram HalfWaves{};  // of its bytes, as timed between crossings
};

class RescueDecoder {
public:
    explicit RescueDecoder(double sampleRate);
    ~RescueDecoder();
    RescueDecoder(const RescueDecoder&) = delete;
    RescueDecoder& operator=(const RescueDecoder&) = delete;

    // Samples of one channel, full scale -1..1, in the order of the recording.
    void Feed(std::span<const float> samples);
    // The recording has ended: a block still open ends here.
    void Finish();
    // The blocks completed since the last call, in tape order.
    std::vector<RescuedBlock> TakeBlocks();
    // The level along the recording so far (all of it after Finish).
    const SignalLevels& Levels() const;

private:
    struct State;
    std::unique_ptr<State> Impl;
};
