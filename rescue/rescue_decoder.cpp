// How the rescue decoder reads a recording.
//
// Every sample goes through a band-pass around the tape's tones and a level that follows
// the signal; zero crossings are taken with hysteresis (a fraction of that level) and timed
// between samples. All crossings of the signal fall on a grid of quarter cells: a '1' is
// low, high, low, high, a '0' low, low, high, high. So:
//
// - A leader is a long run of equal half-waves; its mean length is the quarter cell, which
//   starts a clock (a second-order loop steered by every crossing, to follow speed, wow and
//   flutter). The clock cuts the signal into quarters and averages each ("slots").
// - The first start bit after the leader is the first cell whose middle quarters agree
//   (low, low) where the leader's alternate; which sign that low has is the polarity.
// - From there on four slots are a cell. The two middle quarters tell the bit (their
//   difference is the whole difference of the two waveforms: a matched filter), the outer
//   two are the same in both bits (low, then high), so they measure the signal that is
//   there ("pilot") and, summed, the noise. Eleven cells are a frame, checked by its start
//   and stop bits; a frame that fails is set beside the frames after it at shifted cells,
//   and the frames follow the shift that reads them all cleanly.
// - The block ends where a new leader begins. Through a loss of the signal (a dropout, a
//   hole, a head clog) the clock runs on at the block's rate, and the frames read there are
//   reported as damaged, one for each frame the loss holds. Once the signal has been gone for
//   kLossSeconds, half a second, the frames are only counted until it is back and framed
//   again (then they join the block as damaged) or a leader comes (then the block ended where
//   the signal went).
#include "rescue/rescue_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>

#include "audio/butterworth.h"
#include "format/cassette.h"
#include "rescue/paired_band_pass.h"
#include "rescue/ring.h"
#include "rescue/signal_history.h"

namespace {

constexpr int kSlotsPerCell = cassette::kOneBitPulses;  // the four half-waves of a '1'
constexpr int kFrameCells = cassette::kFrameBits;
constexpr int kDataBits = 8;
constexpr int kFirstStopCell = 1 + kDataBits;

// The bit rates looked for: 900 to 3000 baud on a deck that runs up to 10 % off, with room.
constexpr double kLowestBaud = 750;
constexpr double kHighestBaud = 3700;
// The shortest half-wave that can still be timed, in samples.
constexpr double kShortestHalfWave = 1.2;

// The band while looking for a leader: from below the slowest low tone to above the
// fastest high tone. Once a leader gives the rate, the band closes in around its tones.
constexpr double kSearchLowHz = 250;
constexpr double kSearchHighHz = 9000;
constexpr double kLowCornerPerBaud = 0.25;
constexpr double kHighCornerPerBaud = 3.5;
constexpr double kHighestCornerPerRate = 0.42;
// A motor's hum as users met it, at the signal's level with harmonics up to 1 kHz, hides the
// tones in both bands: where the recording's own zero crossings (before the band-pass) spend
// most of the time in half-waves too long for any tone, the bands' low corners rise above the
// hum. The search's stays below the slowest leader's tone (1500 Hz at kLowestBaud); the
// block's, a share of its rate, is a tuning: measured on that hum, where a lower corner lets
// enough of it through to garble cells.
constexpr double kHumSearchLowHz = 1000;
constexpr double kHumLowCornerPerBaud = 0.8;
// A hum's half-wave is longer than the longest tone's (0.74 ms: the low tone at kLowestBaud,
// 10 % slow) and shorter than a 20 Hz one's; a longer stretch without a crossing is silence.
constexpr double kHumHalfWaveSeconds = 0.001;
constexpr double kLongestHumHalfWaveSeconds = 0.025;
// The share of the samples that lie deeper than kHumHalfWaveSeconds into such a half-wave is
// followed over this (a tenth of a data block's leader, kShortLeaderBits at 1225 baud), and
// means hum above kHumOn until it falls below kHumOff. Tunings: where a block's data begins,
// the tones and noise of every condition of the corpus keep it at 0.000, the trial's hum at
// the signal's level at 0.14 to 0.17 and the milder one with two harmonics at 0.10 to 0.12.
constexpr double kHumShareSeconds = 0.1;
constexpr double kHumOn = 0.05;
constexpr double kHumOff = 0.02;

constexpr double kEnvelopeSeconds = 0.002;
constexpr double kHysteresis = 0.25;    // of the followed level
constexpr double kFloor = 1e-6;         // no crossing in a signal quieter than this
constexpr float kClip = 4;              // samples beyond are taken as clipped
// The samples the loop per sample takes at a time: its band-passed samples fit the cache.
constexpr size_t kFeedChunk = 4096;

// Where a value below says "a tuning", it is not derived from the format: it was chosen by
// hand, and the rescue corpus (tests/rescue_corpus.h, the conditions in
// tests/rescue_decoder_test.cpp) reads with it, from its clean recordings to its noise,
// dropouts, holes and clicks.

// A leader: this many half-waves of one length, each within kHalfWaveTolerance
// (rescue/tape_signal.h) of their mean. Framed bytes hold at most ten '1' cells in a row,
// forty half-waves.
constexpr int kLeaderHalfWaves = 128;
constexpr int kLongestMeanRun = 64;
// A half-wave that noise cut into two or three pieces is put together again: at most this
// many pieces wait for the one that completes it.
constexpr int kMostPendingPieces = 2;
// A run is mended so at most once for this many of its half-waves (and once at its start).
// A tuning.
constexpr int kHalfWavesPerMend = 16;
// A leader found anew while the clock already runs on one (its run broken by noise and begun
// again) is the same leader when its mean lies within this share of the clock's quarter, well
// inside kHalfWaveTolerance. A tuning.
constexpr double kSameLeader = 0.05;

// The clock: per crossing, the share of its distance from the grid that moves the grid,
// and the share that changes the quarter's length.
constexpr double kPhaseGain = 0.08;
constexpr double kRateGain = 0.0035;
constexpr double kFarFromGrid = 0.3;  // of a quarter: such a crossing does not steer
// Where the tones come through with different delays (a worn head's azimuth, a deck's band
// edge), each tone's crossings keep an offset of their own from the grid, and a stretch of one
// bit would pull the clock to its tone's, and through the rate beyond it. The grid stands on the
// high tone's crossings: its half-waves are a quarter long, so an offset costs its reading twice
// what it costs the low tone's, whose half-waves are two quarters (between the tones, or on the
// low tone's, the corpus's azimuth at 2400 baud read far worse under rescue_measure). A low
// tone's crossing steers by its distance from where the low tone's crossings stand against the
// high tone's. A crossing is the low tone's when the half-wave it ends is longer than
// kLowToneQuarters, half-way between the tones' two quarters and one. The tones' mean offsets
// follow over kToneOffsetCrossings crossings each, about two frames, where the signal is there
// and the frames stand (only there do they steer; through a loss and until the frames stand
// again every crossing steers alike): slower than the clock's own loop, so that a real drift
// moves the grid, not them, and quick enough to take up a change of the tones' delays (a head
// clog ending). A tuning: 256 read the azimuth at 2400 baud and the clog's end worse.
constexpr double kLowToneQuarters = 1.5;
constexpr double kToneOffsetCrossings = 64;

// The smoothing of what the decoder follows, as the number of slots or cells that a step
// of its input takes to come 63 % of the way (a share of 1/N of the distance per slot or
// cell). They are tunings: the shorter ones follow a level that changes, the longer ones
// stand steady through noise.
// On the leader, per slot: its alternation (four cells), its strength where the slot is clean
// (eight cells) and where it is not (a slow drift, 256 cells).
constexpr double kAlternationSlots = 16;
constexpr double kLeaderStrengthSlots = 32;
constexpr double kLeaderDriftSlots = 1024;
// In a block, per cell: the pilot for whether the signal is there (from 1 to below
// kSignalGone in ten cells of silence, about a frame); the strength where the signal is, and
// its slow drift where it is not (so that a lasting change of level is taken up too); the
// quarters' mean size, over a few cells; a bit value's mean strength, and the spread of the
// readings about it, which wants longer to settle.
constexpr double kLiveCells = 8;
constexpr double kStrengthCells = 16;
constexpr double kStrengthDriftCells = 2048;
constexpr double kEnergyCells = 4;
constexpr double kPeakCells = 16;
constexpr double kBitMeanCells = 32;
constexpr double kSpreadCells = 64;

// In units of the followed signal strength (a cell's pilot is 1 on average). The thresholds
// are tunings.
constexpr double kPresent = 0.25;       // a cell whose pilot is weaker lies in a dropout,
constexpr double kPresentAround = 0.5;  // and so do three cells whose pilots are on average
// A bit is clear when the other value is at least e^7 (about 1100) times less likely to have
// given its reading, with the noise as the spread of the readings about their mean; and a
// reading this close to nothing is never clear.
constexpr double kClearLikelihood = 7;
// A clear reading needs e^kStrictLikelihood instead where many readings lie between the two:
// where their share, followed over kBorderlineCells across blocks (it tells of the recording),
// is kManyBorderline or more, the Gaussian noise's far tail that clears them is leant on
// thousands of times, and a tail a little heavier than Gaussian (a lossy codec's, which draws
// the other bit now and then) clears wrong bits; and over a block's first kStrictCells, where
// the spread measured may be a repeated stretch's (a header's first bytes, which a codec draws
// better than the bytes after them). Measured with rescue_measure: OGG at its lowest quality
// and at quality 0 over a deck's hiss clear wrong bits at e^9.3 to e^10.9 (60 noises each), in
// data blocks whose share is 6 to 18 %; under noise of Gaussian kinds a data block's share is
// about 2 % at most.
constexpr double kStrictLikelihood = 12;
constexpr double kBorderlineCells = 1024;
constexpr double kManyBorderline = 0.03;
constexpr uint64_t kStrictCells = 256;
constexpr double kClearFloor = 0.15;
// No second reading vouches for a weak one: where a lossy codec draws the other bit's
// waveform in a cell (OGG and MP3 at 32 to 45 kbps over a deck's hiss), the zero crossings'
// timing, the quarters' shape beside the neighbours' bits and the tones' strengths read that
// other bit too, as surely as they read the right one in the cells it only blurs.
constexpr double kSpreadAtStart = 0.01;
// A second-order Butterworth low-pass overshoots a step by 4 %: a quarter where the level falls
// may ring by that share of the fall. Taken at half again as much.
constexpr double kFallRinging = 0.06;
// A quarter this many times the largest quarter of a cell (followed) is a click. The largest
// quarter is about the strength where both tones come through alike, up to four times it where
// the treble is gone (a worn head's azimuth: the high tone weak, the low one whole).
constexpr double kClick = 3;
constexpr int kCellsAfterClick = 4;
// A sample this many times the mean size of samples is a click: a tape's square-ish tone
// peaks at about its mean size, a sine at 1.6 times. A tuning: it catches clicks of four
// times the peak.
constexpr double kClickLoudness = 3;
constexpr double kClickFloor = 1e-4;
// The mean size of samples is followed twice, over kEnvelopeSeconds and over this: a click is
// louder than both, so that the signal coming back after a dropout (loud against the last
// milliseconds, not against the last half second) is none. A tuning, as long as kLossSeconds.
constexpr double kSlowLoudnessSeconds = 0.5;
// A click lasts no longer than this: a loud stretch that does (a signal beginning after
// silence) is let through after it, not stood in for. A tuning, four samples at 44100 Hz.
constexpr double kLongestClickSeconds = 0.0001;
constexpr double kFraming = 0.3;        // a start or stop bit that counts for alignment
constexpr double kStartBit = 0.5;       // the first start bit after a leader
// A cell that reads as a leader's '1' has its bit at -this or below and its pilot at this or
// above: the one ahead of the first start bit must, the one after its frame must not read so
// by its bit.
constexpr double kLeaderCell = 0.4;
// The '1's in a row that show the leader ends after them, where a start found later looks
// back for its first start bit. A tuning.
constexpr uint64_t kLeaderOnes = 4;
// How many cells back it looks: two frames.
constexpr uint64_t kStartLookback = 2 * kFrameCells;
// Where a lossy codec smears the leader's end over hiss, the first frames' start bits and the
// '1's before them read too weak to be found (up to three frames on the MP3 trials at 32 kbps):
// the start steps back over whole frames that hold a '0', this many at most.
constexpr uint64_t kMostFramesBack = 6;
// A first byte whose low bits are '1's reads, past a start bit lost in noise, as the leader's
// last '1's and a start at its first '0': a start is vouched for only where no cell this far
// back (its start bit and seven data bits) could begin a frame.
constexpr uint64_t kVouchingOnes = kDataBits;
// A slot of the leader whose alternation is above this share of the strength is clean: the
// strength follows it quickly.
constexpr double kCleanLeaderSlot = 0.4;
// The leader steers the clock while its alternation (smoothed) is at least this share of its
// strength.
constexpr double kSteeringAlternation = 0.3;
constexpr double kSignalGone = 0.3;     // the smoothed pilot below which the signal is gone,
constexpr double kSignalBack = 0.6;     // and above which it is back
// Quarters whose mean size (smoothed) is at least this are strong: they steer the clock in a
// block, and where the pilot is gone they mean the cells have slipped against them.
constexpr double kStrongQuarters = 0.6;
constexpr double kLossSeconds = 0.5;    // gone this long, frames are counted, not kept
// Gone this long ends the block: it is the gap after it. The trials' head clog lasts two
// seconds; a loss inside a block longer than this is taken for the end of the tape's signal.
// A tuning.
constexpr double kLongestLossSeconds = 6;
// Cells that read as a leader's '1' in a row, after a loss, begin a new block: the leader's
// half-waves counted as the search counts them (kLeaderHalfWaves).
constexpr int kLeaderCellsAfterLoss = kLeaderHalfWaves / kSlotsPerCell;
constexpr double kLeaderLostSeconds = 0.1;
constexpr int kShiftsTried = 5;         // cells either way when a frame fails: with the
                                        // frame itself, every place of a cell in a frame
constexpr int kShiftCells = 8;          // cells compared when the quarters may have slipped,
constexpr double kShiftedPilot = 0.8;   // and the pilot they must have on average to move,
constexpr double kShiftedPilotGain = 0.3;  // and by how much more than where they stand

constexpr int kStartLookahead = (kFrameCells + 1) * kSlotsPerCell;  // slots after a start
constexpr int kAlignmentFrames = 4;     // frames that show where frames stand
constexpr double kDriftPerCell = 0.01;  // how far the clock may run off per cell without a signal
constexpr int kFrameLookahead = (kAlignmentFrames - 1) * kFrameCells + kShiftsTried;
// The signal kept for the pictures of damaged frames: long enough a stretch to reach back to
// a frame decided as late as a block's end in a loss of the signal.
constexpr double kWaveHistorySeconds = kLossSeconds + 0.2;

// A frame at the end of a block whose pilot is weaker than this on average was read where
// the signal had gone: it lies past the block's end. One cut off halfway is kept.
constexpr double kLastFramePilot = 0.5;
// A frame past the end whose start bit and the cells after it, this many in a row, hold the
// signal at kLastFramePilot or more was cut partway through: the signal of a block's last stop
// bit, ringing on, holds one cell at most, and noise in the gap after it hardly ever three.
// A tuning.
constexpr int kCutFrameCells = 3;
// So does a frame that begins less than this many quarters (half a cell) ahead of the next
// leader's start as its run of half-waves times it. A tuning.
constexpr double kLeaderCutQuarters = 2;
// A block of this many bytes or fewer, every one damaged, is taken for noise in which a start
// bit was found after a leader, not for a block. A tuning.
constexpr size_t kMostNoiseBytes = 2;

// The rings hold what the decoder reaches back to, with ample room, in powers of two. The
// slots: the start bit is looked for kStartLookahead slots behind the newest, with the cell
// ahead of it; the quarter shift looks kShiftCells cells back, two quarters either way.
constexpr uint64_t kSlotsKept = 512;
static_assert(kSlotsKept >= kStartLookahead + kSlotsPerCell);
static_assert(kSlotsKept >= kStartLookahead + (kStartLookback + kVouchingOnes) * kSlotsPerCell);
static_assert(kSlotsKept >= (kShiftCells + 1) * kSlotsPerCell + 2);
static_assert(kSlotsKept >= kStartLookahead + (kMostFramesBack + 1) * kFrameCells * kSlotsPerCell);
// The cells: a frame is decided kFrameLookahead cells behind the newest, and read up to
// kShiftsTried cells earlier, with the cell ahead of it.
constexpr uint64_t kCellsKept = 512;
static_assert(kCellsKept >= kFrameCells + kFrameLookahead + kShiftsTried + 1);
// The frames: a block's end takes off the frames read since the signal went, up to
// kLossSeconds at the fastest bit rate (168).
constexpr uint64_t kFramesKept = 256;
static_assert(kFramesKept >= kLossSeconds * kHighestBaud / kFrameCells);
// The crossings the history keeps reach back over its signal at the fastest tone, four
// half-waves a cell.
static_assert(SignalHistory::kCrossingsKept >=
              kWaveHistorySeconds * kSlotsPerCell * kHighestBaud);
static_assert(kWaveformCells == kFrameCells);

double Square(double x) { return x * x; }

struct Slot {
    double Value = 0;  // the mean of the filtered signal over the quarter
    double Start = 0;  // in samples from the start of the recording
};

// A cell in units of the followed signal strength, in the block's polarity.
struct Cell {
    double Bit = 0;    // > 0: a '0', < 0: a '1'
    double Pilot = 0;  // the outer quarters, the same in both bits
    double Start = 0;
    bool Present = false;
    bool Clear = false;
    bool Live = false;  // the signal had not gone (smoothed), as far as the cell could tell
    bool Rings = false; // a click is in it, or the band-pass still rings from one
    bool Measured = false;  // its reading may count for the bits' means and their spread
    bool ClearAtLevel = false;  // clear against the noise at its own level, however weak
    // The signal is there and tells the bit: a pilot strong enough and a clear reading, or a
    // weak one that reads clearly at its level.
    bool Heard() const { return (Present && Clear) || ClearAtLevel; }
};

// A frame read while the signal has been gone a long time: only its byte and place are kept.
struct HeldFrame {
    uint8_t Byte = 0;
    double Start = 0;
};

// What a frame of the block showed of its framing, for damage that a slip found later puts on
// it.
struct FrameFraming {
    double Time = 0;  // seconds: where its start bit began
    // The shifts of a few cells at which the frame alone has a start and stop bits too, as
    // ShiftBit: periodic data frames at several.
    uint16_t Alternatives = 0;
    bool AtSlip = false;  // the framing moved right before or after it
};

// A shift of -kShiftsTried..kShiftsTried cells as a bit of a mask.
constexpr uint16_t ShiftBit(int64_t shift) {
    return static_cast<uint16_t>(1u << (shift + kShiftsTried));
}
static_assert(2 * kShiftsTried + 1 <= 16);

struct FrameRecord {
    double Start = 0;
    double End = 0;
    double Pilot = 0;  // the mean of its cells' pilots
    bool StartPresent = false;
    bool AllOnes = false;
    bool Damaged = false;
    bool StartOk = false;     // its start bit read as a '0', however weakly
    bool Framed = false;      // its start and stop bits read right, however weakly
    bool FramedWell = false;  // and strongly enough to count for alignment
    int LeadingCells = 0;     // its cells from the start bit on whose pilot is strong, in a row
};

enum class Reading { Search, Leader, Data };

// A header is its type byte ten times and a six-byte name. A block of one byte less whose
// first nine bytes are one type byte and whose tenth is not lost one of the ten, most often
// the first, whose start bit the leader's end hides: it is put back, and named, so that the
// name stands at its place.
void RestoreLostTypeByte(RescuedBlock& block) {
    constexpr size_t kTypes = cassette::kTypeByteCount;
    std::vector<uint8_t>& bytes = block.Bytes;
    if (bytes.size() != kTypes + cassette::kTapeNameLength - 1) return;
    const uint8_t type = bytes[0];
    if (type != cassette::kTypeText && type != cassette::kTypeBasic && type != cassette::kTypeBinary) {
        return;
    }
    if (!std::all_of(bytes.begin(), bytes.begin() + kTypes - 1, [&](uint8_t b) { return b == type; }) ||
        bytes[kTypes - 1] == type) {
        return;
    }
    bytes.insert(bytes.begin(), type);
    for (FrameDamage& damage : block.Damage) ++damage.Offset;
    const double frameSeconds = kFrameCells / block.Baud;
    block.Start = std::max(0.0, block.Start - frameSeconds);
    block.Damage.insert(block.Damage.begin(),
                        FrameDamage{0, block.Start, FrameDamageKind::Slipped, nullptr});
}

// A block whose first frame may have had one skipped ahead of it: every byte may stand a
// place off. Each is named. (Not the place after the last: a second take that read the block
// whole could not mend that.)
void NameEveryByte(RescuedBlock& block) {
    std::vector<FrameDamage> named;
    named.reserve(block.Bytes.size() + 1);
    const double frameSeconds = kFrameCells / block.Baud;
    auto next = block.Damage.begin();
    for (uint64_t offset = 0; offset < block.Bytes.size(); ++offset) {
        if (next != block.Damage.end() && next->Offset == offset) {
            named.push_back(std::move(*next++));
            continue;
        }
        const double time = block.Start + static_cast<double>(offset) * frameSeconds;
        named.push_back({offset, time, FrameDamageKind::Slipped, nullptr});
    }
    std::move(next, block.Damage.end(), std::back_inserter(named));
    block.Damage = std::move(named);
}

}  // namespace

struct RescueDecoder::State {
    explicit State(double sampleRate);

    void Run(const float* in, size_t count);
    void FilterChunk(const float* in, size_t count);
    void BandPassFrom(size_t from, size_t count, BandPassState filter, double envelope);
    BandPassState FilterAfter(size_t i) const;
    void TakeCrossings(size_t count);
    void SplitSample(double t, double y);
    void EmitSlot(double end);
    void OnCrossing(double at);
    void FollowLeader(double halfWave, double at);
    void LeaderFound(double at);
    void Steer(double at, double halfWave);
    void StartClock(double quarter, double at);
    void StopClock();
    void FollowHum(double at);
    void SetBand();
    void LeaderSlot();
    bool IsStart(uint64_t k) const;
    double StartStrength(uint64_t k) const;
    // Where data begins after a leader, and whether the leader's last '1's stand right before
    // it.
    struct DataStart {
        uint64_t Slot = 0;
        bool Vouched = false;
    };
    std::pair<double, double> CellAt(uint64_t k, double polarity) const;
    DataStart LeaderEnd(uint64_t k, double polarity) const;
    DataStart BackOverWeakStarts(DataStart start, double polarity) const;
    void BeginData(DataStart start, double polarity);
    void DataSlots();
    void MakeCell(uint64_t k);
    bool ClearAtItsLevel(const Cell& before, const Cell& cell, const Cell& after, double mean) const;
    bool ClearAcrossAFall(const Cell& before, const Cell& cell, const Cell& after,
                          double mean) const;
    void FindQuarterShift(uint64_t k);
    bool FramingOk(uint64_t f) const;
    int FramesWell(uint64_t g) const;
    uint16_t AlternativesOf(uint64_t f) const;
    void DecideFrame(bool lookahead);
    // `heard`: the frame read whole though the smoothed pilot still calls its signal lost.
    void EmitFrame(uint64_t f, bool heard);
    void HoldFrame(uint64_t f, uint8_t byte);
    void ReleaseHeld();
    void LeaderAfterLoss();
    void NoteFraming(uint64_t f, int64_t moved, bool vouched);
    void EndFramingRun(uint64_t to);
    void AddSlipDamage(uint64_t offset);
    void EndBlock(double cut);
    void FinishBlock(double cut);
    std::shared_ptr<const FrameWaveform> KeepWaveform(uint64_t f);

    double Rate;
    double MinQuarter;
    double MaxQuarter;
    BandPass Band;
    uint64_t BandChanges = 0;  // times the band was set, so that the loop sees a new one
    BandPassState Filter;
    uint64_t Samples = 0;

    // Level and crossings.
    double Envelope = 0;
    double Loudness = 0;  // the same of the samples as they come
    double SlowLoudness = 0;
    double SlowLoudnessStep;
    float Held = 0;       // the last sample that was no click, which stands in for one
    int HeldSamples = 0;  // loud samples in a row
    int LongestClick;     // in samples
    double LastClick = -1e9;
    double EnvelopeStep;
    double Previous = 0;
    double LastRise = 0;
    double LastFall = 0;
    bool Above = false;  // the hysteresis side the signal is on
    // The recording's own half-waves, before the band-pass, for a hum that hides the tones:
    // the samples since its last crossing, and those since the last crossing of the band
    // that lay deeper than a hum's shortest half-wave into one no longer than its longest.
    bool RawAbove = false;
    uint32_t RawRun = 0;
    uint32_t HumSamples = 0;  // set for the calls out of the loop
    // The count of such samples since the first, wrapping, and that count at the band's last
    // crossing: the loop over the input counts, the one over the crossings takes.
    uint32_t HumCount = 0;
    uint32_t HumFrom = 0;
    double LastHumFold = 0;
    double HumShare = 0;  // of the time, followed
    bool Hum = false;
    uint32_t HumHalfWave;
    uint32_t LongestHumHalfWave;
    double HumShareStep;  // per sample
    double Now = 0;      // the sample being filtered, while the loop calls out

    // The leader search on half-wave lengths.
    double LastCrossing = -1;
    int RunCount = 0;
    double RunMean = 0;
    double RunStart = 0;
    double Pending = 0;
    int PendingPieces = 0;
    int RunMends = 0;

    // The clock and the quarter being summed.
    bool ClockOn = false;
    bool ClockSteered = false;
    // The mean offset from the grid of the high tone's crossings and of the low tone's.
    std::array<double, 2> ToneOffset{};
    double NextBoundary = 0;
    double Quarter = 0;
    double QuarterReciprocal = 0;  // only for guesses, which are checked
    double SlotSum = 0;
    double SlotFrom = 0;   // where the quarter being summed began, as the samples cover it
    double SlotStart = 0;  // where it began on the clock

    Ring<Slot, kSlotsKept> Slots;
    uint64_t SlotCount = 0;
    Reading Mode = Reading::Search;

    // The leader under the clock.
    double LeaderStart = 0;
    uint64_t LeaderFirstSlot = 0;
    uint64_t Scan = 0;
    double Strength = 0;  // a clean quarter's mean, followed
    double Alternation = 0;
    uint64_t WeakSlots = 0;

    // The block being read.
    double Polarity = 1;
    uint64_t Cursor = 0;
    uint64_t FirstSlot = 0;
    int CellsAfterClick = 0;
    double Energy = 0;  // the mean size of the quarters, followed over a few cells
    double Peak = 0;    // the largest quarter of a cell, followed
    uint64_t CellsSinceShift = 0;
    int QuarterShift = 0;  // quarters to move the cells by, from the next one on
    bool SignalLive = false;
    bool Reacquiring = false;  // the signal went: frames are doubtful until they stand clear
    uint64_t LostCells = 0;  // cells without the signal since it went
    int ShiftInLoss = 0;     // and the quarters the cells were moved by since
    Ring<Cell, kCellsKept> Cells;
    uint64_t CellCount = 0;
    uint64_t FirstCell = 0;
    uint64_t FrameStart = 0;
    double Smoothed = 0;
    uint64_t AbsentCells = 0;
    uint64_t LossCells = 0;
    Ring<FrameRecord, kFramesKept> Frames;
    uint64_t FrameCount = 0;
    // The signal has been gone kLossSeconds: frames are held until it is back and framed.
    bool Holding = false;
    Ring<HeldFrame, kFramesKept> LossFrames;
    uint64_t LossFrameCount = 0;
    uint64_t LongestLossFrames = 0;
    int LeaderCells = 0;  // cells in a row read as a leader's while holding
    // The recording ended with the signal there: a block ending before it was cut.
    bool EndedLive = false;
    double RecordingEnd = 0;  // in samples
    // The framing of every frame of the block, and the run of frames since the last one whose
    // framing stood alone (no other shift framed it and the next three well): where the
    // framing moves inside such a run, a frame of it may have been read at the wrong shift.
    std::vector<FrameFraming> Framings;
    uint64_t FramingRunFrom = 0;
    uint16_t FramingRunMoves = 0;  // the moves taken in the run and back, as ShiftBit
    int FramesVouchedInRun = 0;    // in a row since the last move, neither framing at them
    std::array<double, 2> BitMean{};  // how strongly a '0' and a '1' read, followed
    std::array<uint64_t, 2> BitCells{};  // the readings of each value the means have taken up
    double Spread = 0;                // the variance of the readings about those means
    double Borderline = 0;          // the share of readings between the two likelihoods
    uint64_t BorderlineCells = 0;   // the readings it has taken up
    double ClearLikelihood = kStrictLikelihood;  // what a clear reading needs now
    double SpreadSum = 0;
    double LevelSum = 0;
    uint64_t MeasuredCells = 0;
    // The leader's end stood right before the first start bit: no frame was skipped there.
    bool StartVouched = true;
    RescuedBlock Block;

    std::vector<RescuedBlock> Done;

    // What the pictures are drawn from: the level, the last stretch of the signal.
    SignalHistory History;
    // The chunk being run, sample by sample: its input with the clicks stood in for, the
    // last click by then, the high-pass's and the band-pass's output and the level.
    std::array<float, kFeedChunk> Inputs{};
    std::array<double, kFeedChunk> ClickTimes{};
    std::array<double, kFeedChunk> HighPassed{};
    std::array<double, kFeedChunk> Passed{};
    std::array<double, kFeedChunk> Envelopes{};
    std::array<uint32_t, kFeedChunk> HumCounts{};
    BandPassState ChunkFilter;  // the band-pass's state before the chunk
    double LatestClick = -1e9;  // the last click of the samples stood in for
};

RescueDecoder::State::State(double sampleRate)
    : Rate(sampleRate), History(sampleRate, kWaveHistorySeconds) {
    MinQuarter = std::max(sampleRate / (kSlotsPerCell * kHighestBaud), kShortestHalfWave);
    MaxQuarter = sampleRate / (kSlotsPerCell * kLowestBaud);
    EnvelopeStep = 1 / (kEnvelopeSeconds * sampleRate);
    SlowLoudnessStep = 1 / (kSlowLoudnessSeconds * sampleRate);
    LongestClick = std::max(1, static_cast<int>(kLongestClickSeconds * sampleRate));
    HumHalfWave = static_cast<uint32_t>(kHumHalfWaveSeconds * sampleRate);
    LongestHumHalfWave = static_cast<uint32_t>(kLongestHumHalfWaveSeconds * sampleRate);
    HumShareStep = 1 / (kHumShareSeconds * sampleRate);
    SetBand();
}

// A chunk goes through two loops, each with few values to carry from sample to sample, so
// that they stay in registers: the clicks are stood in for and the band-pass and the level
// run over the chunk; then the crossings and quarters are taken, calling out of the loop.
// A call may change the band: the band-pass then runs anew from the sample after it. The
// samples come clamped, at most kFeedChunk.
void RescueDecoder::State::Run(const float* in, size_t count) {
    FilterChunk(in, count);
    TakeCrossings(count);
}

void RescueDecoder::State::FilterChunk(const float* in, size_t count) {
    ChunkFilter = Filter;
    if (count == 0) return;
    double envelope = Envelope;
    double loudness = Loudness;
    double slowLoudness = SlowLoudness;
    float held = Held;
    int heldSamples = HeldSamples;
    double lastClick = LatestClick;
    bool rawAbove = RawAbove;
    uint32_t rawRun = RawRun;
    uint32_t humCount = HumCount;
    const uint32_t humHalfWave = HumHalfWave;
    const uint32_t longestHumHalfWave = LongestHumHalfWave;
    const BandPass band = Band;
    const PairedBandPass paired(band);
    const double envelopeStep = EnvelopeStep;
    const double slowLoudnessStep = SlowLoudnessStep;
    const int longestClick = LongestClick;
    // Sample i as the band-pass takes it.
    auto input = [&](size_t i) {
        // A click: a sample far louder than the recording around it, before the band-pass
        // spreads it over the cells after it. The last sample before it stands in for it,
        // so that the band-pass hardly rings, and the cells after it read through.
        const float sample = in[i];
        const double size = std::fabs(sample);
        if (size > kClickLoudness * std::max(loudness, slowLoudness) + kClickFloor) [[unlikely]] {
            if (++heldSamples <= longestClick) {
                lastClick = static_cast<double>(Samples + i);
            } else {
                held = sample;
            }
        } else {
            heldSamples = 0;
            held = sample;
        }
        const double x = held;
        // Counted without a branch: noise crosses at random.
        const bool rawSide = x >= 0;
        rawRun = rawSide == rawAbove ? rawRun + 1 : 0;
        rawAbove = rawSide;
        humCount += static_cast<uint32_t>(rawRun > humHalfWave) &
                    static_cast<uint32_t>(rawRun <= longestHumHalfWave);
        loudness += envelopeStep * (size - loudness);
        slowLoudness += slowLoudnessStep * (size - slowLoudness);
        Inputs[i] = held;
        ClickTimes[i] = lastClick;
        HumCounts[i] = humCount;
        return x;
    };
    // The band-pass's output for sample i.
    auto output = [&](size_t i, double y) {
        envelope += envelopeStep * (std::fabs(y) - envelope);
        Passed[i] = y;
        Envelopes[i] = envelope;
    };
    if (count < PairedBandPass::kLag) {
        BandPassState filter = Filter;
        for (size_t i = 0; i < count; ++i) {
            output(i, band.Step(filter, input(i)));
            HighPassed[i] = filter.U1;
        }
        Filter = filter;
    } else {
        // The low-pass lane runs two samples behind: sample i's high-pass output comes with
        // sample i - 2's output.
        PairedBandPass::State pair = PairedBandPass::Begin(Filter);
        HighPassed[0] = paired.Step(pair, input(0))[0];
        PairedBandPass::Known(pair, Filter.Y2);
        HighPassed[1] = paired.Step(pair, input(1))[0];
        PairedBandPass::Known(pair, Filter.Y1);
        for (size_t i = PairedBandPass::kLag; i < count; ++i) {
            const DoublePair out = paired.Step(pair, input(i));
            HighPassed[i] = out[0];
            output(i - PairedBandPass::kLag, out[1]);
        }
        const std::array<double, PairedBandPass::kLag> last = paired.End(pair, Filter);
        output(count - 2, last[0]);
        output(count - 1, last[1]);
    }
    RawAbove = rawAbove;
    RawRun = rawRun;
    HumCount = humCount;
    Loudness = loudness;
    SlowLoudness = slowLoudness;
    Held = held;
    HeldSamples = heldSamples;
    LatestClick = lastClick;
}

// The band-pass and its level anew from sample `from` of the chunk on, under a band set at the
// sample before it, from the filter's state and the level after that sample.
void RescueDecoder::State::BandPassFrom(size_t from, size_t count, BandPassState filter,
                                        double envelope) {
    const BandPass band = Band;
    const double envelopeStep = EnvelopeStep;
    for (size_t i = from; i < count; ++i) {
        const double y = band.Step(filter, Inputs[i]);
        envelope += envelopeStep * (std::fabs(y) - envelope);
        Passed[i] = y;
        HighPassed[i] = filter.U1;
        Envelopes[i] = envelope;
    }
    Filter = filter;
}

// The band-pass's state after sample `i` of the chunk.
BandPassState RescueDecoder::State::FilterAfter(size_t i) const {
    BandPassState filter;
    filter.X1 = Inputs[i];
    filter.U1 = HighPassed[i];
    filter.Y1 = Passed[i];
    if (i > 0) {
        filter.X2 = Inputs[i - 1];
        filter.U2 = HighPassed[i - 1];
        filter.Y2 = Passed[i - 1];
    } else {
        filter.X2 = ChunkFilter.X1;
        filter.U2 = ChunkFilter.U1;
        filter.Y2 = ChunkFilter.Y1;
    }
    return filter;
}

// It gives the calls out of the loop (a crossing, the end of a quarter) what they read and
// takes back what they may change (the quarter's sum, the clock's next boundary, the band).
void RescueDecoder::State::TakeCrossings(size_t count) {
    double previous = Previous;
    bool previousRising = previous >= 0;
    double lastRise = LastRise;
    double lastFall = LastFall;
    double side = Above ? -1 : 1;  // y * side beyond the threshold crosses to the other side
    uint32_t humFrom = HumFrom;
    double slotSum = SlotSum;
    // With the clock off no boundary comes, and the sum is never read: StartClock begins it.
    double boundary = 0;
    SignalHistory::Writer history = History.Take();
    uint64_t n = Samples;
    double t = static_cast<double>(Samples);
    uint64_t bandChanges = BandChanges;
    auto store = [&](size_t i) {
        Envelope = Envelopes[i];
        LastClick = ClickTimes[i];
        Now = t;
        SlotSum = slotSum;
        HumSamples = HumCounts[i] - humFrom;
    };
    auto load = [&](size_t i) {
        slotSum = SlotSum;
        humFrom = HumCounts[i] - HumSamples;
        boundary = ClockOn ? NextBoundary : std::numeric_limits<double>::infinity();
        if (BandChanges != bandChanges) {
            bandChanges = BandChanges;
            if (i + 1 < count) BandPassFrom(i + 1, count, FilterAfter(i), Envelopes[i]);
        }
    };
    slotSum = SlotSum;
    boundary = ClockOn ? NextBoundary : std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i, t += 1, ++n) {
        const double y = Passed[i];
        History.Add(history, n, y);
        const bool rising = y >= 0;
        if (rising != previousRising) {
            const double at = t - 1 + previous / (previous - y);
            if (rising) {
                lastRise = at;
            } else {
                lastFall = at;
            }
        }
        previous = y;
        previousRising = rising;
        const double threshold = kHysteresis * Envelopes[i] + kFloor;
        if (side * y > threshold) {
            side = -side;
            store(i);
            OnCrossing(side < 0 ? lastRise : lastFall);
            load(i);
        }
        if (t + 0.5 > boundary) {
            store(i);
            SplitSample(t, y);
            load(i);
        } else {
            slotSum += y;
        }
    }
    if (count > 0) {
        Envelope = Envelopes[count - 1];
        LastClick = ClickTimes[count - 1];
    }
    Now = t;
    SlotSum = slotSum;
    History.Put(history);
    Previous = previous;
    LastRise = lastRise;
    LastFall = lastFall;
    Above = side < 0;
    HumFrom = humFrom;
    Samples += count;
}

// The sample spans [t - 0.5, t + 0.5]; each quarter gets the share of it that it covers,
// so that a quarter's weight is the stretch from where the one before it ended.
void RescueDecoder::State::SplitSample(double t, double y) {
    double from = t - 0.5;
    while (ClockOn && NextBoundary < t + 0.5) {
        SlotSum += std::max(0.0, NextBoundary - from) * y;
        from = std::max(from, NextBoundary);
        EmitSlot(from);
    }
    if (ClockOn) SlotSum += (t + 0.5 - from) * y;
}

void RescueDecoder::State::EmitSlot(double end) {
    Slot& slot = Slots[SlotCount];
    const double weight = end - SlotFrom;
    slot.Value = weight > 0 ? SlotSum / weight : 0;
    slot.Start = SlotStart;
    ++SlotCount;
    SlotStart = NextBoundary;
    SlotFrom = end;
    NextBoundary += Quarter;
    SlotSum = 0;
    if (Mode == Reading::Leader) {
        LeaderSlot();
    } else if (Mode == Reading::Data) {
        DataSlots();
    }
}

void RescueDecoder::State::OnCrossing(double at) {
    const double halfWave = at - LastCrossing;
    LastCrossing = at;
    History.AddCrossing(at);
    FollowHum(at);
    if (halfWave > 0) {
        if (Mode == Reading::Data) {
            ++Block.HalfWaves[HalfWaveBin(halfWave / Rate)];
        }
        FollowLeader(halfWave, at);
    }
    if (ClockOn && ClockSteered) Steer(at, halfWave);
}

// Counts half-waves of one length. A half-wave that noise cut in two or three is put
// together again, a few times in a run; anything else starts a new run.
void RescueDecoder::State::FollowLeader(double halfWave, double at) {
    if (RunCount > 0) {
        const double total = Pending + halfWave;
        if (std::fabs(total - RunMean) <= kHalfWaveTolerance * RunMean) {
            ++RunCount;
            RunMean += (total - RunMean) / std::min(RunCount, kLongestMeanRun);
            Pending = 0;
            PendingPieces = 0;
            if (RunCount == kLeaderHalfWaves) LeaderFound(at);
            return;
        }
        if (total < (1 - kHalfWaveTolerance) * RunMean && PendingPieces < kMostPendingPieces &&
            RunMends <= RunCount / kHalfWavesPerMend) {
            Pending = total;
            ++PendingPieces;
            ++RunMends;
            return;
        }
    }
    Pending = 0;
    PendingPieces = 0;
    RunMends = 0;
    if (halfWave >= MinQuarter && halfWave <= MaxQuarter) {
        RunCount = 1;
        RunMean = halfWave;
        RunStart = at - halfWave;
    } else {
        RunCount = 0;
    }
}

void RescueDecoder::State::LeaderFound(double at) {
    if (Mode == Reading::Leader && std::fabs(RunMean - Quarter) < kSameLeader * Quarter) return;
    if (Mode == Reading::Data) EndBlock(RunStart);
    Mode = Reading::Leader;
    LeaderStart = RunStart;
    StartClock(RunMean, at);
}

void RescueDecoder::State::StartClock(double quarter, double at) {
    ClockOn = true;
    ClockSteered = true;
    ToneOffset = {};
    Quarter = quarter;
    QuarterReciprocal = 1 / quarter;
    SetBand();
    NextBoundary = at + quarter;
    SlotStart = at;
    SlotFrom = Now - 0.5;
    SlotSum = 0;
    LeaderFirstSlot = SlotCount;
    Scan = SlotCount + kSlotsPerCell;
    Strength = std::max(Envelope, kFloor);
    Alternation = Strength;
    WeakSlots = 0;
}

void RescueDecoder::State::StopClock() {
    ClockOn = false;
    Mode = Reading::Search;
    SetBand();
}

// The search's wide band, or the one around the tones of the clock's rate; both above a hum.
void RescueDecoder::State::SetBand() {
    ++BandChanges;
    const double highest = kHighestCornerPerRate * Rate;
    if (!ClockOn) {
        Band = BandPass::Butterworth(Rate, Hum ? kHumSearchLowHz : kSearchLowHz,
                                     std::min(kSearchHighHz, highest));
        return;
    }
    const double baud = Rate / (kSlotsPerCell * Quarter);
    Band = BandPass::Butterworth(Rate, (Hum ? kHumLowCornerPerBaud : kLowCornerPerBaud) * baud,
                                 std::min(kHighCornerPerBaud * baud, highest));
}

// At each crossing of the band the samples since the last one join the share of hum; the
// bands follow a hum found or gone while no block is being read, so that a block keeps its
// band to its end.
void RescueDecoder::State::FollowHum(double at) {
    const double elapsed = at - LastHumFold;
    LastHumFold = at;
    if (elapsed <= 0) return;
    const double share = std::min(1.0, HumSamples / elapsed);
    HumSamples = 0;
    HumShare += std::min(1.0, elapsed * HumShareStep) * (share - HumShare);
    if (Hum ? HumShare >= kHumOff : HumShare < kHumOn) return;
    Hum = !Hum;
    if (Mode != Reading::Data) SetBand();
}

// A crossing moves the grid by a share of its distance from the nearest grid line (a low tone's
// from where that tone's crossings stand against the high tone's), and the quarter's length by a
// smaller share: late crossings mean a slower tape.
void RescueDecoder::State::Steer(double at, double halfWave) {
    auto nearest = [](double x) {
        return static_cast<double>(static_cast<int64_t>(x + (x < 0 ? -0.5 : 0.5)));
    };
    // The grid lines to the nearest one, guessed with the reciprocal first, so that the
    // division for the offset need not wait for the one that counts them; where the guess was
    // wrong, it is divided again.
    const double guess = nearest((NextBoundary - at) * QuarterReciprocal);
    double offset = (at - (NextBoundary - guess * Quarter)) / Quarter;
    const double ahead = (NextBoundary - at) / Quarter;  // a few quarters at most
    const double lines = nearest(ahead);
    if (lines != guess) [[unlikely]] {
        offset = (at - (NextBoundary - lines * Quarter)) / Quarter;
    }
    if (std::fabs(offset) > kFarFromGrid) return;
    const size_t tone = halfWave > kLowToneQuarters * Quarter ? 1 : 0;
    if (Mode == Reading::Data && SignalLive && !Reacquiring && !Holding) {
        ToneOffset[tone] += (offset - ToneOffset[tone]) / kToneOffsetCrossings;
        offset -= ToneOffset[tone] - ToneOffset[0];
    }
    NextBoundary += kPhaseGain * offset * Quarter;
    Quarter = std::clamp(Quarter * (1 + kRateGain * offset), MinQuarter, MaxQuarter);
    QuarterReciprocal = 1 / Quarter;
}

void RescueDecoder::State::LeaderSlot() {
    if (SlotCount - LeaderFirstSlot >= 2) {
        const double alternation = std::fabs(Slots[SlotCount - 1].Value - Slots[SlotCount - 2].Value) / 2;
        Alternation += (alternation - Alternation) / kAlternationSlots;
        const bool clean = alternation > kCleanLeaderSlot * Strength;
        Strength += (alternation - Strength) / (clean ? kLeaderStrengthSlots : kLeaderDriftSlots);
        Strength = std::max(Strength, kFloor);
        ClockSteered = Alternation >= kSteeringAlternation * Strength;
        WeakSlots = ClockSteered ? 0 : WeakSlots + 1;
        if (static_cast<double>(WeakSlots) * Quarter > kLeaderLostSeconds * Rate) {
            StopClock();
            return;
        }
    }
    while (Scan + kStartLookahead <= SlotCount) {
        if (IsStart(Scan)) {
            // A worn head's smear delays the low tone against the high one (by 0.28 of a quarter
            // under the trials' smear), so the quarter after the start found may frame too,
            // read the other way round: the one whose cells read the stronger is where the
            // cells stand; a quarter off, half of them read a weak pilot.
            if (Scan + 1 + kStartLookahead > SlotCount) return;
            const uint64_t k = IsStart(Scan + 1) && StartStrength(Scan + 1) > StartStrength(Scan)
                                   ? Scan + 1
                                   : Scan;
            const double polarity = Slots[k].Value < 0 ? 1 : -1;
            BeginData(BackOverWeakStarts(LeaderEnd(k, polarity), polarity), polarity);
            return;
        }
        ++Scan;
    }
}

// How strongly the cells of a start's frame and the one after it read, bit and pilot alike,
// when the first start bit begins at slot k: cells a quarter off read a weak pilot or bit.
double RescueDecoder::State::StartStrength(uint64_t k) const {
    const double polarity = Slots[k].Value < 0 ? 1 : -1;
    double sum = 0;
    for (uint64_t c = k; c < k + kStartLookahead; c += kSlotsPerCell) {
        const double bit = polarity * (Slots[c + 2].Value - Slots[c + 1].Value) / 2;
        const double pilot = polarity * (Slots[c + 3].Value - Slots[c].Value) / 2;
        sum += std::min(std::fabs(bit), pilot);
    }
    return sum;
}

// Slot k begins the first start bit: the cell there reads as a clear '0', the one ahead of
// it as a '1' of the leader, the frame's stop bits as '1's, and the next frame does not go
// on as a leader would.
bool RescueDecoder::State::IsStart(uint64_t k) const {
    const double polarity = Slots[k].Value < 0 ? 1 : -1;
    auto quarter = [&](int64_t i) {
        return polarity * Slots[static_cast<uint64_t>(static_cast<int64_t>(k) + i)].Value /
               Strength;
    };
    auto bit = [&](int cell) { return (quarter(4 * cell + 2) - quarter(4 * cell + 1)) / 2; };
    auto pilot = [&](int cell) { return (quarter(4 * cell + 3) - quarter(4 * cell)) / 2; };
    if (bit(0) < kStartBit || pilot(0) < kStartBit) return false;
    if (bit(-1) > -kLeaderCell || pilot(-1) < kLeaderCell) return false;
    for (int stop : {kFirstStopCell, kFirstStopCell + 1}) {
        if (bit(stop) > -kFraming || pilot(stop) < kFraming) return false;
    }
    return bit(kFrameCells) > -kLeaderCell;
}

// A start found at slot k with cells ahead of it that are no leader's: its first start bit,
// too weak to be found, lies earlier (a frame or more, when the first frames were too weak),
// in the cell right after the leader's last '1' (four of them in a row), if that cell and its
// stop bits frame, or within a byte's bits before one that does not (those '1's were the
// first byte's); else k, not vouched for: a frame may have been skipped there. Nor is a
// start with a cell a byte's bits before it that could begin the first frame.
RescueDecoder::State::DataStart RescueDecoder::State::LeaderEnd(uint64_t k, double polarity) const {
    auto cellAt = [&](uint64_t c) { return CellAt(c, polarity); };
    auto leaderOne = [&](uint64_t c) {
        const auto [bit, pilot] = cellAt(c);
        return bit <= -kLeaderCell && pilot >= kLeaderCell;
    };
    std::optional<uint64_t> firstCandidate;
    for (uint64_t back = 0; back <= kStartLookback; ++back) {
        const uint64_t c = k - back * kSlotsPerCell;
        if (c < LeaderFirstSlot + kLeaderOnes * kSlotsPerCell) break;
        if (leaderOne(c)) continue;
        bool afterLeader = true;
        for (uint64_t j = 1; j <= kLeaderOnes; ++j) afterLeader &= leaderOne(c - j * kSlotsPerCell);
        if (!afterLeader) continue;
        // Its stop bits must frame; its start bit may read either way, too weak. The leader's
        // last '1' may itself read too weak to count as one: then the cell after it begins the
        // frame, a '0'.
        auto frames = [&](uint64_t at) {
            return cellAt(at + kFirstStopCell * kSlotsPerCell).first < 0 &&
                   cellAt(at + (kFirstStopCell + 1) * kSlotsPerCell).first < 0;
        };
        // A cell that far back that is no leader's '1' and whose stop bits frame may be the
        // first start bit.
        bool vouched = c >= LeaderFirstSlot + kVouchingOnes * kSlotsPerCell;
        for (uint64_t j = kLeaderOnes + 1; vouched && j <= kVouchingOnes; ++j) {
            const uint64_t earlier = c - j * kSlotsPerCell;
            if (leaderOne(earlier)) continue;
            vouched = !frames(earlier);
            break;
        }
        // Further back than the first '1's after no leader, a noisy '1' of the leader would
        // frame too: there the frame after it must frame, with its start bit, as well.
        auto nextFrames = [&](uint64_t at) {
            const uint64_t after = at + kFrameCells * kSlotsPerCell;
            if (after + (kFirstStopCell + 2) * kSlotsPerCell > k + kStartLookahead) return false;
            return cellAt(after).first > 0 && frames(after);
        };
        if (frames(c) && (!firstCandidate || nextFrames(c))) return {c, vouched};
        const uint64_t next = c + kSlotsPerCell;
        if (next < k && cellAt(next).first > 0 && frames(next) && (!firstCandidate || nextFrames(next))) {
            return {next, vouched};
        }
        // The '1's may be the first byte's low bits after a start bit lost: it lies within
        // a byte's bits further back.
        if (!firstCandidate) firstCandidate = back;
        if (back >= *firstCandidate + kVouchingOnes) break;
    }
    return {k, false};
}

// The bit and pilot of the cell that begins at slot k, against the leader's strength.
std::pair<double, double> RescueDecoder::State::CellAt(uint64_t k, double polarity) const {
    const double q0 = polarity * Slots[k].Value / Strength;
    const double q1 = polarity * Slots[k + 1].Value / Strength;
    const double q2 = polarity * Slots[k + 2].Value / Strength;
    const double q3 = polarity * Slots[k + 3].Value / Strength;
    return {(q2 - q1) / 2, (q3 - q0) / 2};
}

// A leader holds no '0': a frame's worth of cells before the start that holds one, read with
// the signal there, is the block's, a frame whose start bit was too weak to be found; the
// start steps back over it. Where all those cells read as '1's, from a leader's '1' a frame
// back on, no frame was lost there: the start is vouched for. Where they are neither, a frame
// may be lost there: it is not.
RescueDecoder::State::DataStart RescueDecoder::State::BackOverWeakStarts(DataStart start,
                                                                         double polarity) const {
    constexpr uint64_t kFrameSlots = kFrameCells * kSlotsPerCell;
    for (uint64_t back = 0; back <= kMostFramesBack; ++back) {
        if (start.Slot < LeaderFirstSlot + kFrameSlots) return start;
        const uint64_t frame = start.Slot - kFrameSlots;
        bool holdsZero = false;
        bool leaderOnes = CellAt(frame, polarity).first <= -kLeaderCell &&
                          CellAt(frame, polarity).second >= kLeaderCell;
        for (uint64_t c = frame; c < start.Slot; c += kSlotsPerCell) {
            const auto [bit, pilot] = CellAt(c, polarity);
            holdsZero |= bit > 0 && pilot >= kStartBit;
            leaderOnes &= bit < 0;
        }
        if (!holdsZero) {
            if (leaderOnes) start.Vouched = true;
            else if (back > 0) start.Vouched = false;
            return start;
        }
        // Its start bit must read as a '0' too, or the frame stands at another shift.
        if (back == kMostFramesBack || CellAt(frame, polarity).first <= 0) break;
        start.Slot = frame;
    }
    start.Vouched = false;
    return start;
}

void RescueDecoder::State::BeginData(DataStart start, double polarity) {
    const uint64_t k = start.Slot;
    StartVouched = start.Vouched;
    Polarity = polarity;
    Mode = Reading::Data;
    Cursor = k;
    FirstSlot = k;
    Energy = 1;
    // The start bit's cell is a '0', whose quarters are the largest where the treble is gone.
    Peak = 1;
    for (int i = 0; i < kSlotsPerCell; ++i) Peak = std::max(Peak, std::fabs(Slots[k + i].Value) / Strength);
    CellsAfterClick = 0;
    CellsSinceShift = 0;
    QuarterShift = 0;
    Reacquiring = false;
    LostCells = 0;
    ShiftInLoss = 0;
    SignalLive = true;
    FirstCell = CellCount;
    FrameStart = CellCount;
    Smoothed = 1;
    AbsentCells = 0;
    FrameCount = 0;
    Framings.clear();
    FramingRunFrom = 0;
    FramingRunMoves = 0;
    FramesVouchedInRun = 0;
    BitMean = {1, 1};
    BitCells = {0, 0};
    ClearLikelihood = kStrictLikelihood;
    Spread = kSpreadAtStart;
    SpreadSum = LevelSum = 0;
    MeasuredCells = 0;
    Block = {};
    Block.Start = Slots[k].Start / Rate;
    Block.LeaderSeconds = (Slots[k].Start - LeaderStart) / Rate;
    Block.Baud = Rate / (kSlotsPerCell * Quarter);
    Block.Inverted = Polarity < 0;
    LossCells = static_cast<uint64_t>(kLossSeconds * Block.Baud);
    LongestLossFrames = static_cast<uint64_t>(kLongestLossSeconds * Block.Baud / kFrameCells);
    Holding = false;
    LossFrameCount = 0;
    LeaderCells = 0;
    RunCount = 0;  // a leader inside the block must be found anew
    DataSlots();
}

void RescueDecoder::State::DataSlots() {
    while (Mode == Reading::Data && Cursor + kSlotsPerCell <= SlotCount) {
        MakeCell(Cursor);
        Cursor += kSlotsPerCell;
        if (QuarterShift != 0) {
            Cursor = static_cast<uint64_t>(static_cast<int64_t>(Cursor) + QuarterShift);
            QuarterShift = 0;
        }
        while (Mode == Reading::Data && FrameStart + kFrameCells + kFrameLookahead <= CellCount) {
            DecideFrame(true);
        }
        if (Mode != Reading::Data) return;
        if (AbsentCells >= LossCells) Holding = true;
        if (!Holding) continue;
        const Cell& cell = Cells[CellCount - 1];
        const bool leaderCell = cell.Bit <= -kLeaderCell && cell.Pilot >= kLeaderCell;
        LeaderCells = leaderCell ? LeaderCells + 1 : 0;
        if (LeaderCells >= kLeaderCellsAfterLoss) {
            LeaderAfterLoss();
        } else if (LossFrameCount >= LongestLossFrames) {
            EndBlock(std::numeric_limits<double>::infinity());
        }
    }
}

void RescueDecoder::State::MakeCell(uint64_t k) {
    std::array<double, kSlotsPerCell> s;
    for (int i = 0; i < kSlotsPerCell; ++i) s[i] = Polarity * Slots[k + i].Value / Strength;
    Cell& cell = Cells[CellCount++];
    cell.Bit = (s[2] - s[1]) / 2;
    cell.Pilot = (s[3] - s[0]) / 2;
    cell.Start = Slots[k].Start;
    cell.Present = cell.Pilot >= kPresent;
    cell.ClearAtLevel = false;  // judged once the cell after it is there
    // A click of a few samples stood in for by the sample before it leaves a reading that
    // tells for itself; one that got past that (a quarter far stronger than the signal) says
    // nothing of the bit, however clear its reading, nor of the signal's strength. The
    // band-pass rings after it for a few cells, strongly enough to turn a bit, and the cell
    // ahead may hold its start: those are not clear either.
    const bool heldClick =
        LastClick >= cell.Start && LastClick < cell.Start + kSlotsPerCell * Quarter;
    double largest = 0;
    for (double quarter : s) largest = std::max(largest, std::fabs(quarter));
    const bool click = largest > kClick * Peak;
    // It follows where the signal is, as the strength does; a click moves it by a share of
    // kClick times it at most.
    if (cell.Present) Peak += (std::min(largest, kClick * Peak) - Peak) / kPeakCells;
    if (click) {
        CellsAfterClick = kCellsAfterClick;
        if (CellCount >= FirstCell + 2) {
            Cells[CellCount - 2].Clear = false;
            Cells[CellCount - 2].Rings = true;
        }
    }
    const bool ringing = CellsAfterClick > 0;
    if (ringing) --CellsAfterClick;
    cell.Rings = ringing || click || heldClick;
    // Gone below one level, back only above a higher one, so that noise alone in a gap
    // does not seem to bring the signal back now and then.
    Smoothed += (cell.Pilot - Smoothed) / kLiveCells;
    if (SignalLive ? Smoothed < kSignalGone : Smoothed >= kSignalBack) {
        SignalLive = !SignalLive;
    }
    AbsentCells = SignalLive ? 0 : AbsentCells + 1;
    if (!SignalLive) ++LostCells;
    cell.Live = SignalLive;
    // The strength follows the pilot where the signal is, and drifts slowly otherwise, so
    // that a lasting change of level is taken up too.
    const double raw = cell.Pilot * Strength;
    const bool followed = cell.Present && SignalLive && !click && !heldClick;
    Strength += (raw - Strength) / (followed ? kStrengthCells : kStrengthDriftCells);
    Strength = std::max(Strength, kFloor);
    // Strong quarters without a pilot: the cells have slipped against the quarters (the
    // clock ran on through a hole while the tape changed speed).
    double energy = 0;
    for (double quarter : s) energy += std::fabs(quarter);
    Energy += (energy / kSlotsPerCell - Energy) / kEnergyCells;
    // The clock follows crossings wherever the quarters are strong, also while the cells
    // stand wrong against them; in a hole or a gap it runs on as it was.
    ClockSteered = Energy >= kStrongQuarters;
    ++CellsSinceShift;
    if (!SignalLive && Energy >= kStrongQuarters && CellsSinceShift >= kShiftCells) {
        FindQuarterShift(k);
    }
    // How far the reading stands from nothing, against the noise: the log of how much
    // likelier its value is than the other, for two values at +-mean with this spread.
    const double strength = std::fabs(cell.Bit);
    const double mean = (BitMean[0] + BitMean[1]) / 2;
    cell.Clear = strength >= kClearFloor && 2 * mean * strength >= ClearLikelihood * Spread && !ringing;
    if (CellCount >= FirstCell + 3) {
        Cell& before = Cells[CellCount - 2];
        before.ClearAtLevel = !before.Rings && ClearAtItsLevel(Cells[CellCount - 3], before, cell, mean);
        before.Clear |= before.ClearAtLevel;
    }
    // The readings are measured a cell late, where the signal is there in the cells either side
    // too: the cell where a dropout begins is garbled by the band-pass ringing from the level
    // before, and its reading tells of that, not of the noise.
    cell.Measured = cell.Present && !click && !heldClick;
    if (CellCount >= FirstCell + 3 && Cells[CellCount - 2].Measured && Cells[CellCount - 3].Present &&
        cell.Present) {
        const double bit = Cells[CellCount - 2].Bit;
        // The share is of readings where the signal is live, not of the noise in a gap or after
        // the block's end: their mean at first, then followed.
        if (Cells[CellCount - 3].Live && Cells[CellCount - 2].Live && cell.Live) {
            const double likelihood = 2 * mean * std::fabs(bit) / Spread;
            const bool borderline =
                likelihood >= kClearLikelihood && likelihood < kStrictLikelihood;
            ++BorderlineCells;
            const double cells = std::min(kBorderlineCells, static_cast<double>(BorderlineCells));
            Borderline += ((borderline ? 1.0 : 0.0) - Borderline) / cells;
            const bool strict = MeasuredCells < kStrictCells || Borderline >= kManyBorderline;
            ClearLikelihood = strict ? kStrictLikelihood : kClearLikelihood;
        }
        // The mean of a value's first readings, then followed: a follower starting at 1 would
        // lag where the tones read unlike (the treble gone: a '0' at 1.5, a '1' at 0.6), and
        // the lag would count as spread.
        const size_t value = bit < 0 ? 1 : 0;
        double& bitMean = BitMean[value];
        ++BitCells[value];
        bitMean += (std::fabs(bit) - bitMean) /
                   std::min(kBitMeanCells, static_cast<double>(BitCells[value]));
        const double deviation = std::fabs(bit) - bitMean;
        Spread += (deviation * deviation - Spread) / kSpreadCells;
        SpreadSum += deviation * deviation;
        LevelSum += Strength;
        ++MeasuredCells;
    }
}

// A cell read where the signal is weaker for a moment (a dropout with no noise, dull edges) is
// as clear as its reading stands from nothing against the noise: the readings of its level
// lie at +-mean times that level, and the noise is at most the spread measured where the
// signal is whole (the signal's own shape there, which shrinks with the level, and noise,
// which does not). Its level is the weakest pilot of it and the cells either side, so that a
// cell where the level falls or rises (the band-pass still ringing from the level before, or
// not yet risen) is judged by the weaker; a change of the level is no noise where it cannot
// garble the reading.
bool RescueDecoder::State::ClearAtItsLevel(const Cell& before, const Cell& cell, const Cell& after,
                                           double mean) const {
    const double strength = std::fabs(cell.Bit);
    auto clearAt = [&](double level, double scatter) {
        return level > 0 && strength >= kClearFloor * level &&
               2 * mean * level * strength >= ClearLikelihood * std::max(Spread, scatter);
    };
    // The band-pass rings on after the level changes, not ahead of it, and the middle quarters
    // are of opposite signs in both bits: where the level rises into the next cell, or inside
    // this one, from a weak one before it, they keep their signs, at least as strong as the
    // level before.
    if (after.Pilot > std::max(before.Pilot, cell.Pilot)) {
        return clearAt(std::min({1.0, before.Pilot, cell.Pilot}), 0);
    }
    // Where it falls from the cell before, the band-pass rings on into this one: its pilot
    // tells as much only where it agrees with the one after it.
    if (before.Pilot > std::max(cell.Pilot, after.Pilot)) {
        return clearAt(std::min({1.0, cell.Pilot, after.Pilot}),
                       Square(cell.Pilot - after.Pilot) / 2) ||
               ClearAcrossAFall(before, cell, after, mean);
    }
    // The pilots of a steady level are alike: how far they scatter is the noise around it
    // (and a level that changes there, which makes it no clearer).
    const double around = (before.Pilot + cell.Pilot + after.Pilot) / 3;
    const double scatter = (Square(before.Pilot - around) + Square(cell.Pilot - around) +
                            Square(after.Pilot - around)) / 2;
    return clearAt(std::min({1.0, before.Pilot, cell.Pilot, after.Pilot}), scatter);
}

// A cell where the level falls, from at most the pilot before it to at least the one after it,
// each quarter's level at most the one before. The band-pass's slow tail after the fall adds an
// offset and a slope to the quarters: the bit (in units of a whole reading) less a third of the
// pilot is free of both. Over every way the level can fall in the cell, a '1' leaves that at
// -4/3 of the level after or below, a '0' at (5 times the level after less the one before) / 6
// or above. The reading is clear where it lies on its own bit's side and the other bit's bound,
// less kFallRinging of the fall, lies far off against the noise of the reading and the bound.
bool RescueDecoder::State::ClearAcrossAFall(const Cell& before, const Cell& cell, const Cell& after,
                                            double mean) const {
    const double high = before.Pilot;
    const double low = after.Pilot;
    if (!(low > 0 && mean > 0)) return false;
    const double reading = cell.Bit / mean - cell.Pilot / 3;
    const double oneAtMost = -4 * low / 3;
    const double zeroAtLeast = (5 * low - high) / 6;
    const double margin = kFallRinging * (high - low);
    // The variances of the reading less each bound, in units of the spread: the bit's, a ninth
    // for the pilot's third, and the bound's pilots'.
    constexpr double kOneVariance = 1 + 1.0 / 9 + 16.0 / 9;
    constexpr double kZeroVariance = 1 + 1.0 / 9 + 26.0 / 36;
    const double apart =
        (cell.Bit < 0 ? zeroAtLeast - reading : reading - oneAtMost) - margin;
    const double variance = (cell.Bit < 0 ? kZeroVariance : kOneVariance) * Spread;
    const bool inside = cell.Bit < 0 ? reading <= oneAtMost : reading >= zeroAtLeast;
    return inside && apart > 0 && Square(apart) >= 2 * ClearLikelihood * variance;
}

// Sets the cells `kShiftCells` back beside the same cells moved by one or two quarters
// either way; the move under which their pilot comes back strongly in every cell, if one
// does, is taken.
void RescueDecoder::State::FindQuarterShift(uint64_t k) {
    CellsSinceShift = 0;
    if (k < FirstSlot + (kShiftCells + 1) * kSlotsPerCell + 2) return;
    // The mean pilot of the cells moved by `shift`, and their weakest one.
    auto pilots = [&](int shift) {
        double sum = 0;
        double weakest = 1e9;
        for (int j = 1; j <= kShiftCells; ++j) {
            const uint64_t w = static_cast<uint64_t>(static_cast<int64_t>(k) - kSlotsPerCell * j + shift);
            const double pilot = Polarity * (Slots[w + 3].Value - Slots[w].Value) / 2 / Strength;
            sum += pilot;
            weakest = std::min(weakest, pilot);
        }
        return std::pair{sum / kShiftCells, weakest};
    };
    const double now = pilots(0).first;
    int best = 0;
    double bestPilot = kShiftedPilot;
    for (int shift : {1, -1, 2, -2}) {
        const auto [mean, weakest] = pilots(shift);
        if (mean > bestPilot && mean > now + kShiftedPilotGain && weakest >= kPresent) {
            best = shift;
            bestPilot = mean;
        }
    }
    QuarterShift = best;
    ShiftInLoss += best;
}

bool RescueDecoder::State::FramingOk(uint64_t f) const {
    const Cell& start = Cells[f];
    if (start.Bit < kFraming || start.Pilot < kFraming) return false;
    for (uint64_t stop = f + kFirstStopCell; stop < f + kFrameCells; ++stop) {
        if (Cells[stop].Bit > -kFraming || Cells[stop].Pilot < kFraming) return false;
    }
    return true;
}

int RescueDecoder::State::FramesWell(uint64_t g) const {
    int well = 0;
    for (int j = 0; j < kAlignmentFrames; ++j) well += FramingOk(g + j * kFrameCells) ? 1 : 0;
    return well;
}

// The shifts of a few cells at which frame f alone has a '0' start and '1' stop bits, as the
// cells read so far tell.
uint16_t RescueDecoder::State::AlternativesOf(uint64_t f) const {
    uint16_t alternatives = 0;
    for (int64_t shift = -kShiftsTried; shift <= kShiftsTried; ++shift) {
        const int64_t g = static_cast<int64_t>(f) + shift;
        if (shift == 0 || g < static_cast<int64_t>(FirstCell) ||
            g + kFrameCells > static_cast<int64_t>(CellCount)) {
            continue;
        }
        const auto at = static_cast<uint64_t>(g);
        if (Cells[at].Bit > 0 && Cells[at + kFirstStopCell].Bit < 0 &&
            Cells[at + kFirstStopCell + 1].Bit < 0) {
            alternatives = static_cast<uint16_t>(alternatives | ShiftBit(shift));
        }
    }
    return alternatives;
}

// A frame that fails its framing, where at most one of it and the next three frame well, is
// read at another shift of a few cells if at that one alone all four do. Data that repeats
// (the filler of a text) can frame well at more than one shift: then none is taken, and
// after a loss of the signal frames stay doubtful until one shift alone frames well.
void RescueDecoder::State::DecideFrame(bool lookahead) {
    uint64_t f = FrameStart;
    bool settled = FramingOk(f);
    bool live = true;
    for (int j = 0; j < kFrameCells; ++j) live &= Cells[f + j].Live;
    bool kept = false;
    // The shifts at which this frame and the next three frame well.
    uint16_t well = 0;
    if (lookahead) {
        for (int64_t shift = -kShiftsTried; shift <= kShiftsTried; ++shift) {
            const int64_t g = static_cast<int64_t>(f) + shift;
            if (g < static_cast<int64_t>(FirstCell)) continue;
            if (FramesWell(static_cast<uint64_t>(g)) == kAlignmentFrames) {
                well = static_cast<uint16_t>(well | ShiftBit(shift));
            }
        }
    }
    const int shiftsWell = std::popcount(well);
    if (lookahead && (!settled || Reacquiring || !live)) {
        int64_t nearest = 0;
        for (int64_t shift = -kShiftsTried; shift <= kShiftsTried; ++shift) {
            if (shift != 0 && (well & ShiftBit(shift)) != 0 &&
                (nearest == 0 || std::abs(shift) < std::abs(nearest))) {
                nearest = shift;
            }
        }
        if (shiftsWell == 1 && nearest != 0 && FramesWell(f) <= 1) {
            f = static_cast<uint64_t>(static_cast<int64_t>(f) + nearest);
        }
        // A short loss cannot have moved the cells by a whole one: where they stood still
        // frames well, they stand.
        kept = ShiftInLoss == 0 && static_cast<double>(LostCells) * kDriftPerCell < 0.5 &&
               f == FrameStart;
        settled = FramesWell(f) == kAlignmentFrames && (shiftsWell == 1 || kept);
    }
    // A frame the smoothed pilot still calls lost, whose every cell reads clearly where the
    // cells stood before the loss, and where the frames after it frame well or its own start
    // and stop bits read right (a fade too faint to frame by the thresholds), was read whole:
    // the signal came back (or only faded) there.
    const bool framed = Cells[f].Bit > 0 && Cells[f + kFirstStopCell].Bit < 0 &&
                        Cells[f + kFirstStopCell + 1].Bit < 0;
    bool heard = kept && (settled || framed);
    for (int j = 0; j < kFrameCells; ++j) heard &= Cells[f + j].Heard();
    if (!live && !heard) {
        Reacquiring = true;
    } else if (Reacquiring && settled) {
        Reacquiring = false;
        LostCells = 0;
        ShiftInLoss = 0;
        if (Holding) ReleaseHeld();
    }
    const auto moved = static_cast<int64_t>(f) - static_cast<int64_t>(FrameStart);
    EmitFrame(f, heard);
    // A frame held in a long loss joins the block later, with its framing.
    if (Framings.size() + 1 == Block.Bytes.size()) NoteFraming(f, moved, well == ShiftBit(0));
    FrameStart = f + kFrameCells;
}

// Keeps what frame f, just emitted, showed of its framing. A frame whose framing stood alone
// ends the run before it; a move of the framing inside a run puts damage on its frames.
void RescueDecoder::State::NoteFraming(uint64_t f, int64_t moved, bool vouched) {
    Framings.push_back({Cells[f].Start / Rate, AlternativesOf(f), moved != 0});
    const uint64_t n = Framings.size() - 1;
    if (moved != 0) {
        // A frame may have been gained or lost there: the one before the move is in doubt.
        if (n > 0) Framings[n - 1].AtSlip = true;
        FramingRunMoves = static_cast<uint16_t>(FramingRunMoves | ShiftBit(moved) | ShiftBit(-moved));
        FramesVouchedInRun = 0;
    } else if (vouched && (Framings[n].Alternatives & FramingRunMoves) == 0) {
        // After a move, one noisy frame can refute the other shift for a moment: the run
        // ends only where a few frames in a row refute it.
        if (FramingRunMoves == 0 || ++FramesVouchedInRun >= kAlignmentFrames) EndFramingRun(n + 1);
    } else {
        FramesVouchedInRun = 0;
    }
}

// The run of frames whose framing nothing vouched for ends: if the framing moved in it, every
// frame of it that frames at the shift moved by (or back) may be read at the wrong one, and
// so may the frames at the move.
void RescueDecoder::State::EndFramingRun(uint64_t to) {
    if (FramingRunMoves != 0) {
        for (uint64_t j = FramingRunFrom; j < to; ++j) {
            if (Framings[j].AtSlip || (Framings[j].Alternatives & FramingRunMoves) != 0) {
                AddSlipDamage(j);
            }
        }
    }
    FramingRunMoves = 0;
    FramesVouchedInRun = 0;
    FramingRunFrom = to;
}

// Frame `offset` of the block is damaged by a slip: its damage joins the block's in the order
// of the bytes, unless it is damaged already.
void RescueDecoder::State::AddSlipDamage(uint64_t offset) {
    auto at = std::lower_bound(Block.Damage.begin(), Block.Damage.end(), offset,
                               [](const FrameDamage& d, uint64_t o) { return d.Offset < o; });
    if (at != Block.Damage.end() && at->Offset == offset) return;
    Block.Damage.insert(at, FrameDamage{offset, Framings[offset].Time, FrameDamageKind::Slipped, nullptr});
    if (offset + Frames.Size >= FrameCount) Frames[offset].Damaged = true;
}

void RescueDecoder::State::EmitFrame(uint64_t f, bool heard) {
    uint8_t byte = 0;
    int present = 0;
    double pilot = 0;
    bool unclear = false;
    bool allOnes = true;
    bool levelFell = false;
    // A stop bit that reaches past the recording's end cannot be read: the delay of a filter
    // on the way (a worn head's smear) pushed the block's last one there. It is taken as read.
    auto pastEnd = [&](int j) {
        return RecordingEnd > 0 && Cells[f + j].Start + kSlotsPerCell * Quarter > RecordingEnd;
    };
    auto stopOk = [&](int j) { return Cells[f + j].Bit < 0 || pastEnd(j); };
    for (int j = 0; j < kFrameCells; ++j) {
        const Cell& cell = Cells[f + j];
        if (!cell.Live && !heard) levelFell = true;
        // The stop bits carry no data: they count by their value, not their strength.
        if (cell.Present || cell.ClearAtLevel || j >= kFirstStopCell) ++present;
        pilot += cell.Pilot;
        if (!cell.Clear && !(j >= kFirstStopCell && pastEnd(j))) unclear = true;
        if (cell.Bit >= 0) allOnes = false;
    }
    for (int k = 0; k < kDataBits; ++k) {
        if (Cells[f + 1 + k].Bit < 0) byte = static_cast<uint8_t>(byte | 1u << k);
    }
    if (Holding) {
        HoldFrame(f, byte);
        return;
    }
    // Three cells in a row, two of them the frame's start and data bits, that are weak
    // together: a dropout begins or ends there, though each cell alone may have passed,
    // unless each reads clearly at its level or, where the level is back, alone.
    const auto first = static_cast<int64_t>(std::max(f, FirstCell + 1)) - 1;
    const auto last = std::min<int64_t>(static_cast<int64_t>(f) + kFirstStopCell - 2,
                                        static_cast<int64_t>(CellCount) - 3);
    for (int64_t j = first; j <= last; ++j) {
        const auto at = static_cast<uint64_t>(j);
        const bool clear = Cells[at].Heard() && Cells[at + 1].Heard() && Cells[at + 2].Heard();
        if (Cells[at].Pilot + Cells[at + 1].Pilot + Cells[at + 2].Pilot < 3 * kPresentAround && !clear) {
            levelFell = true;
        }
    }
    const bool startOk = Cells[f].Bit > 0;
    const bool stopsOk = stopOk(kFirstStopCell) && stopOk(kFirstStopCell + 1);
    Block.Bytes.push_back(byte);
    bool damaged = true;
    FrameDamage damage{Block.Bytes.size() - 1, Cells[f].Start / Rate, FrameDamageKind::UnclearBit,
                       nullptr};
    // A dropout only where the signal's level fell; where it was there, what was seen.
    if (levelFell) {
        damage.Kind = FrameDamageKind::Dropout;
    } else if (present < kFrameCells) {
        damage.Kind = FrameDamageKind::WeakCell;
    } else if (Reacquiring) {
        damage.Kind = FrameDamageKind::OutOfStep;
    } else if (!startOk) {
        damage.Kind = FrameDamageKind::BadStartBit;
    } else if (!stopsOk) {
        damage.Kind = FrameDamageKind::BadStopBit;
    } else if (!unclear) {
        damaged = false;
    }
    // The first frame, where the leader's last '1's did not stand right before it: a frame may
    // have been skipped ahead of it, and the block's bytes stand a place off.
    if (!damaged && Block.Bytes.size() == 1 && !StartVouched) {
        damaged = true;
        damage.Kind = FrameDamageKind::Slipped;
    }
    if (damaged) {
        damage.Waveform = KeepWaveform(f);
        Block.Damage.push_back(std::move(damage));
    }
    FrameRecord& record = Frames[FrameCount++];
    record.Start = Cells[f].Start;
    record.End = Cells[f + kFrameCells - 1].Start + kSlotsPerCell * Quarter;
    record.Pilot = pilot / kFrameCells;
    record.StartPresent = Cells[f].Present;
    record.AllOnes = allOnes;
    record.Damaged = damaged;
    record.StartOk = startOk;
    record.Framed = startOk && stopsOk;
    record.FramedWell = FramingOk(f);
    record.LeadingCells = 0;
    while (record.LeadingCells < kFrameCells &&
           Cells[f + uint64_t(record.LeadingCells)].Pilot >= kLastFramePilot) {
        ++record.LeadingCells;
    }
}

void RescueDecoder::State::HoldFrame(uint64_t f, uint8_t byte) {
    LossFrames[LossFrameCount++] = {byte, Cells[f].Start};
}

// The signal is back and framed after a long loss: the frames held join the block, each
// damaged, those too old for the ring as zeros at the places the clock gave them.
void RescueDecoder::State::ReleaseHeld() {
    const double frameSamples = kFrameCells * kSlotsPerCell * Quarter;
    const uint64_t firstKept = LossFrameCount - std::min<uint64_t>(LossFrameCount, LossFrames.Size);
    for (uint64_t i = 0; i < LossFrameCount; ++i) {
        const HeldFrame frame =
            i >= firstKept ? LossFrames[i]
                           : HeldFrame{0, LossFrames[firstKept].Start -
                                              static_cast<double>(firstKept - i) * frameSamples};
        Block.Bytes.push_back(frame.Byte);
        Block.Damage.push_back(
            {Block.Bytes.size() - 1, frame.Start / Rate, FrameDamageKind::Dropout, nullptr});
        Framings.push_back({frame.Start / Rate, 0, false});
        Frames[FrameCount++] = {frame.Start, frame.Start + frameSamples, 0, false, false, true};
    }
    Holding = false;
    LossFrameCount = 0;
}

// A leader where the signal came back: the block ended where it went. The clock starts
// afresh on the leader, at the block's rate and the last crossing, as a leader found by its
// half-waves starts it: in the gap it ran on unsteered.
void RescueDecoder::State::LeaderAfterLoss() {
    const double start = Slots[Cursor - static_cast<uint64_t>(LeaderCells) * kSlotsPerCell].Start;
    const double quarter = Rate / (kSlotsPerCell * Block.Baud);
    FinishBlock(start);
    Mode = Reading::Leader;
    LeaderStart = start;
    StartClock(quarter, LastCrossing);
}

// Ends the block and stops the clock.
void RescueDecoder::State::EndBlock(double cut) {
    FinishBlock(cut);
    StopClock();
}

// Ends the block: the frames still waiting are read without looking ahead, then the frames
// at its end that lie past it are taken off (read where the signal had gone, or where the
// next leader had begun: `cut`, in samples). Frames held in a long loss are dropped. Where
// a frame taken off may have been the block's (it framed well, or the signal was there but
// for its start bit), or the recording ended with the signal still there, well after the last
// frame kept, the block was cut, and says so at the first byte it lacks.
void RescueDecoder::State::FinishBlock(double cut) {
    while (FrameStart + kFrameCells <= CellCount) DecideFrame(false);
    Holding = false;
    LossFrameCount = 0;
    EndFramingRun(Framings.size());
    const double cutAt = cut - kLeaderCutQuarters * Quarter;
    uint64_t kept = FrameCount;
    bool cutInside = false;
    while (kept > 0 && FrameCount - kept < Frames.Size) {
        const FrameRecord& record = Frames[kept - 1];
        const bool ahead = record.Start < cutAt && !record.AllOnes;
        // A weak start bit in a frame that frames and holds the signal is the smear of the
        // block's own last frames (dull edges), not the silence after it.
        if (ahead && record.Pilot >= kLastFramePilot && (record.StartPresent || record.Framed)) {
            break;
        }
        // A frame that framed well or held the signal may have been the block's; one whose
        // start bit and the cells after it hold the signal was cut partway.
        const bool begun = record.LeadingCells >= kCutFrameCells && record.StartOk;
        cutInside |= ahead && (record.FramedWell || record.Pilot >= kLastFramePilot || begun);
        Block.Bytes.pop_back();
        if (record.Damaged) {
            // The earliest damaged frame read past the end shows where the block was cut.
            if (Block.Damage.back().Waveform) {
                if (Block.CutWaveform) History.LetGo();
                Block.CutWaveform = std::move(Block.Damage.back().Waveform);
            }
            Block.Damage.pop_back();
        }
        --kept;
    }
    const bool allDamaged = Block.Damage.size() == Block.Bytes.size();
    if (!Block.Bytes.empty() && !(allDamaged && Block.Bytes.size() <= kMostNoiseBytes)) {
        Block.End = Frames[kept - 1].End / Rate;
        RestoreLostTypeByte(Block);
        const bool endCut = EndedLive && Frames[kept - 1].End < RecordingEnd - kSlotsPerCell * Quarter;
        Block.CutByRecordingsEnd = endCut;
        if (cutInside || endCut) {
            Block.Damage.push_back({Block.Bytes.size(), Block.End, FrameDamageKind::Dropout,
                                    Block.CutWaveform});
        }
        if (!StartVouched) NameEveryByte(Block);
        if (MeasuredCells > 0) {
            const auto cells = static_cast<double>(MeasuredCells);
            Block.Level = LevelSum / cells;
            const double mean = (BitMean[0] + BitMean[1]) / 2;
            const double spread = SpreadSum / cells;
            Block.SignalToNoise =
                spread > 0 ? std::min(10 * std::log10(mean * mean / spread), 99.0) : 99.0;
        }
        Done.push_back(std::move(Block));
    }
    Block = {};
}

// The signal around frame f with its cells as read, for its picture, while the history
// holds it and fewer than kMaxWaveforms are kept.
std::shared_ptr<const FrameWaveform> RescueDecoder::State::KeepWaveform(uint64_t f) {
    ReadFrame frame;
    for (int j = 0; j < kFrameCells; ++j) {
        const Cell& read = Cells[f + uint64_t(j)];
        frame.CellStarts[size_t(j)] = read.Start;
        frame.Bits[size_t(j)] = read.Bit;
        if (!read.Clear) frame.Unclear = static_cast<uint16_t>(frame.Unclear | 1u << j);
    }
    frame.CellSamples = kSlotsPerCell * Quarter;
    frame.Byte = Block.Bytes.back();
    frame.Polarity = Polarity;
    frame.Strength = Strength;
    return History.Waveform(frame, Now);
}

RescueDecoder::RescueDecoder(double sampleRate) {
    if (!(sampleRate >= 1000 && sampleRate <= 1e6)) {
        throw std::invalid_argument("a sample rate the rescue decoder cannot read");
    }
    Impl = std::make_unique<State>(sampleRate);
}

RescueDecoder::~RescueDecoder() = default;

void RescueDecoder::Feed(std::span<const float> samples) {
    std::array<float, kFeedChunk> clamped;
    for (size_t at = 0; at < samples.size(); at += kFeedChunk) {
        const size_t count = std::min(kFeedChunk, samples.size() - at);
        // Beyond the clip level a sample is clipped; NaN becomes the low clip level.
        for (size_t i = 0; i < count; ++i) {
            clamped[i] = std::min(kClip, std::max(-kClip, samples[at + i]));
        }
        Impl->Run(clamped.data(), count);
        Impl->Filter.FlushTiny();
    }
}

// A recording may end with the last stop bit: a cell of silence lets its quarters close.
void RescueDecoder::Finish() {
    State& state = *Impl;
    state.History.EndLevels(state.Samples);
    if (state.Mode != Reading::Data) return;
    // The silence is no part of the recording's level.
    const SignalLevels levels = state.History.Levels();
    state.EndedLive = state.SignalLive && !state.Holding;
    state.RecordingEnd = static_cast<double>(state.Samples);
    const std::vector<float> silence(static_cast<size_t>(2 * kSlotsPerCell * state.Quarter) + 2);
    Feed(silence);
    if (state.Mode == Reading::Data) state.EndBlock(std::numeric_limits<double>::infinity());
    state.History.SetLevels(levels);
}

std::vector<RescuedBlock> RescueDecoder::TakeBlocks() {
    std::vector<RescuedBlock> blocks;
    blocks.swap(Impl->Done);
    return blocks;
}

const SignalLevels& RescueDecoder::Levels() const { return Impl->History.Levels(); }
