#include "container/tsx_block_signal.h"

#include <algorithm>

#include "container/tsx_container.h"

namespace {

// The longest leader a pilot count field holds at the pulses of a '1' bit: 16383 bits, so
// that a stray pilot pulse length cannot make a leader of hours.
constexpr uint32_t kMostLeaderBits = UINT16_MAX / cassette::kOneBitPulses;

}  // namespace

BlockSignal SignalOfTiming(const KcsTiming& timing, int fallbackBaud) {
    BlockSignal signal;
    const int baud = TsxBaud(timing);
    // Nearest by ratio: 1697 baud (the geometric mean) parts the two rates.
    const bool fast = baud > 0 ? int64_t(baud) * baud >=
                                     int64_t(cassette::kStandardBaud) * cassette::kDoubleBaud
                               : fallbackBaud == cassette::kDoubleBaud;
    signal.Baud = fast ? cassette::kDoubleBaud : cassette::kStandardBaud;
    // The pilot's length in '1' bits of the block's own, counted in its pulses: the usual
    // pilot is 4 pulses a bit, 7680 or 1920 bits at 1200 baud, twice that at 2400.
    const uint64_t bitLength = uint64_t(timing.OnePulse) * cassette::kOneBitPulses;
    const uint64_t bits =
        bitLength == 0 ? timing.PilotCount / cassette::kOneBitPulses
                       : (uint64_t(timing.PilotCount) * timing.PilotPulse + bitLength / 2) / bitLength;
    signal.LeaderBits = static_cast<int>(std::min<uint64_t>(bits, kMostLeaderBits));
    // The field holds whole milliseconds: the encoder's own gap is 1486 of them.
    signal.PauseSamples = timing.PauseMs == cassette::kGapMilliseconds
                              ? cassette::kGapSamples
                              : timing.PauseMs * cassette::kSampleRate / 1000;
    return signal;
}
