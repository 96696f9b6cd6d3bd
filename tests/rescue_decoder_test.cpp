// The rescue decoder on the corpus: the encoders' recordings and synthesized ones, each put
// through a condition of a real tape, and what it reads of them.
#include "rescue/rescue_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "core/names.h"
#include "rescue/rescued_tape.h"
#include "encode/encoders.h"
#include "rescue_conditions.h"
#include "rescue_corpus.h"
#include "rescue_run_count.h"
#include "test_support.h"

namespace {

using namespace rescue_corpus;

// The frames a block's time holds at its rate, as the files reckon them.
size_t FramesItsTimeHolds(const RescuedBlock& block) {
    return static_cast<size_t>(
        std::llround((block.End - block.Start) * block.Baud / cassette::kFrameBits));
}

class RescueCorpusTest : public TempDirTest {
protected:
    // The encoders' own recording of a text file and of a machine-code file.
    Recording Encoded(bool (*encode)(std::string_view, StepNames&, StepReport&),
                      const std::string& name, const Bytes& source) {
        // The encoders work on files: the source is written to the test's directory, and the name
        // of the recording made from it comes back in `names`.
        WriteFileBytes(Path(name), source);
        StepNames names;
        RecordingReport report;
        // Thrown rather than asserted, since gtest's fatal assertions cannot be used in a function
        // that returns a value.
        if (!encode(Path(name), names, report)) throw std::runtime_error("no recording");
        Recording recording;
        // Fills the samples alone. Blocks and Frames stay empty, so this recording can be compared
        // sample by sample but not handed to Compare.
        recording.Samples = RawSamples(ReadFileBytes(names.MsrName));
        return recording;
    }
};

// The ground the rest stands on: if Synthesize and the encoders agree to the sample, what the
// decoder does on synthesized tapes holds for encoded ones too. Exact equality of floats is fair
// here, because a 16-bit value divided by 32768 has an exact float.
TEST_F(RescueCorpusTest, TheSynthesizedTapeIsTheEncodersRecording) {
    Recording encoded = Encoded(EncodeTextFile, "NOTES.TXT", NoteText());
    Recording synthesized = Synthesize(NotesTape());
    ASSERT_EQ(encoded.Samples.size(), synthesized.Samples.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the sample vectors.
    EXPECT_TRUE(encoded.Samples == synthesized.Samples);
    Recording code = Encoded(EncodeBinaryFile, "PROG.COM", CodeImage());
    EXPECT_TRUE(code.Samples == Synthesize(CodeTape()).Samples);
}

// Joins the temporary directory of the fixture with a Condition as the parameter.
class RescueConditionTest : public RescueCorpusTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(RescueConditionTest, ReadsTheTape) {
    const Condition& condition = GetParam();
    const Allowance& allows = condition.Allows;
    Recording recording = condition.Make(Dir);
    const std::vector<RescuedBlock> read = Rescue(recording.Samples, recording.Rate);
    Reading reading = Compare(recording, read, allows);
    std::cout << "[ reading  ] " << condition.Name << ": " << reading.Text << "\n";
    EXPECT_TRUE(reading.SameBlocks) << reading.Text;
    EXPECT_EQ(reading.WrongUnreported, 0u) << reading.Text;
    if (condition.Outcome != Expect::Noisy) {
        EXPECT_EQ(reading.DamageElsewhere, 0u) << reading.Text;
    }
    if (condition.Outcome == Expect::Exact) {
        EXPECT_EQ(reading.Wrong, 0u) << reading.Text;
        EXPECT_EQ(reading.Damaged, 0u) << reading.Text;
    }
    // The files built from the blocks hand over no byte wrong, missing or extra unreported,
    // and pass over the echoes.
    RunCount count;
    CountBlocks(recording, read, count);
    CountFiles(recording, read, [&](size_t b) { return b >= allows.Lost; }, count);
    EXPECT_EQ(count.BlockUnreported + count.FileUnreported, 0u) << count.Worst;
    EXPECT_EQ(count.ExtraFiles, 0u);
    if (condition.Outcome == Expect::Exact) {
        EXPECT_EQ(count.FilesWhole, count.Files);
    }
    const std::vector<RescuedBlock> blocks = OnTheTape(recording, read);
    for (size_t b = 0; b < std::min(blocks.size(), recording.Blocks.size() - allows.Lost); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const SignalBlock& truth = recording.Blocks[b + allows.Lost];
        const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[b + allows.Lost];
        if (!allows.AnyPolarity) {
            EXPECT_EQ(blocks[b].Inverted, truth.Inverted);
        }
        // Within the speed a condition changes, and a cell's length for the filters' delay.
        EXPECT_NEAR(blocks[b].Baud, truth.Baud, truth.Baud * 0.12);
        const double cell = 1 / truth.Baud;
        EXPECT_NEAR(blocks[b].Start, frames.front().Start, 1.2 * cell);
        // A block cut by the recording's end ends at its last frame.
        const size_t last = std::clamp<size_t>(blocks[b].Bytes.size(), 1, frames.size()) - 1;
        EXPECT_NEAR(blocks[b].End, frames[last].End, 1.2 * cell);
    }
}

// The conditions' names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Corpus, RescueConditionTest, ::testing::ValuesIn(Conditions()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- the decoder's own behaviour ----

// A hole cut into a data block: the frames it covers are reported where they stand, as a
// dropout, and the frames after it read as they were, the block at its full length.
TEST_F(RescueCorpusTest, AHoleIsReportedAtItsFrames) {
    struct Case {
        const char* Name;
        size_t FirstFrame;
        double Offset;  // seconds into the first frame
        double Length;
    };
    for (Case c : {Case{"a few milliseconds", 40, 0.0005, 0.004}, Case{"three frames", 100, 0.002, 0.027},
                   Case{"a tenth of a second", 200, 0.006, 0.1}}) {
        SCOPED_TRACE(c.Name);
        Recording recording = Notes();
        const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[2];
        const double from = frames[c.FirstFrame].Start + c.Offset;
        const double to = from + c.Length;
        CutHole(recording, from, c.Length);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[1].Damage.size(), 0u);
        const RescuedBlock& block = blocks[2];
        ASSERT_EQ(block.Bytes.size(), recording.Blocks[2].Payload.size());
        // Every frame the hole touches, and the frame after it at most, in which the signal
        // is taken up again.
        std::vector<uint64_t> touched;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].Start < to && frames[i].End > from) touched.push_back(i);
        }
        ASSERT_FALSE(block.Damage.empty());
        EXPECT_EQ(block.Damage.front().Offset, touched.front());
        EXPECT_GE(block.Damage.back().Offset, touched.back());
        EXPECT_LE(block.Damage.back().Offset, touched.back() + 1);
        for (size_t i = 0; i < block.Damage.size(); ++i) {
            const FrameDamage& damage = block.Damage[i];
            EXPECT_EQ(damage.Offset, touched.front() + i);
            EXPECT_EQ(damage.Kind, FrameDamageKind::Dropout);
            EXPECT_NEAR(damage.Time, frames[damage.Offset].Start, 0.001);
        }
        for (size_t i = 0; i < block.Bytes.size(); ++i) {
            if (i < block.Damage.front().Offset || i > block.Damage.back().Offset) {
                EXPECT_EQ(block.Bytes[i], recording.Blocks[2].Payload[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(blocks[3].Bytes, recording.Blocks[3].Payload);
    }
}

// In faint noise, a click of a sample or two, four times the signal's peak, anywhere in a
// cell: every byte reads, and none is called damaged. The signal coming back from a fade to a
// tenth is no click: the frames after it read undamaged.
TEST_F(RescueCorpusTest, AClickIsNoDamageNorTheSignalBackFromAFade) {
    struct Case {
        const char* Name;
        double Offset;  // seconds into frame 120 of the data block
        size_t Samples;  // of the click; none: a fade of 15 ms ends there
    };
    for (Case c : {Case{"a one-sample click at a cell's start", 0, 1},
                   Case{"a two-sample click inside a cell", 0.0031, 2},
                   Case{"a two-sample click across cells", 0.0083, 2},
                   Case{"the signal back at a frame's start", 0, 0}}) {
        SCOPED_TRACE(c.Name);
        Recording recording = Notes();
        const double at = recording.Frames[2][120].Start + c.Offset;
        const auto i = static_cast<size_t>(at * recording.Rate);
        for (size_t j = 0; j < c.Samples; ++j) {
            recording.Samples[i + j] = static_cast<float>(4 * kAmplitude);
        }
        if (c.Samples == 0) {
            const auto from = static_cast<size_t>((at - 0.015) * recording.Rate);
            for (size_t j = from; j < i; ++j) recording.Samples[j] *= 0.1f;
        }
        AddNoise(recording, Dir, -30);
        const std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[2].Bytes, recording.Blocks[2].Payload);
        // The frames that hold the faded stretch may be called damaged (their weak cells
        // count as a dropout), no frame after it.
        for (const FrameDamage& damage : blocks[2].Damage) {
            EXPECT_TRUE(c.Samples == 0 && damage.Time < at)
                << damage.Offset << " at " << damage.Time - at << " s, kind " << int(damage.Kind);
        }
    }
}

// A loss of the signal longer than half a second inside a block: the block carries on through
// it to the signal after it, at its full length, and names every frame the loss holds; the
// frames after it read as they were.
TEST_F(RescueCorpusTest, ABlockCarriesOnThroughALossOfItsSignal) {
    // The frames after a loss until the signal is followed and framed again: a frame for its
    // level, the cells moved back onto its quarters, four frames that frame well together;
    // measured up to nine after the clog, whose low-pass delays the signal.
    constexpr double kTakeUpFrames = 10;
    struct Case {
        const char* Name;
        std::function<void(Recording&, double at)> Harm;
        double Length;
        bool Silent;  // nothing of the signal is left in the loss: each frame there is named
    };
    const Case cases[] = {
        {"a hole of eight tenths", [](Recording& r, double at) { CutHole(r, at, 0.8); }, 0.8, true},
        {"a dropout of eight tenths, 40 dB down",
         [](Recording& r, double at) { AddDropouts(r, at, 1000, 0.8, 0.01); }, 0.8, true},
        {"a head clog of two seconds",
         [](Recording& r, double at) { AddClog(r, at, 2, 800, 0.1); }, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Recording recording = Synthesize(CodeTape());
        const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[1];
        const double from = frames[60].Start + 0.002;
        c.Harm(recording, from);
        AddNoise(recording, Dir, -30);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        const Reading reading = Compare(recording, blocks);
        EXPECT_TRUE(reading.SameBlocks) << reading.Text;
        EXPECT_EQ(reading.WrongUnreported, 0u) << reading.Text;
        // Damage from the frame the loss begins in to the frames in which the signal is
        // followed and framed again after it.
        const double frame = cassette::kFrameBits / kStandardBaud;
        for (const RescuedBlock& block : blocks) {
            for (const FrameDamage& damage : block.Damage) {
                EXPECT_GT(damage.Time, from - 1.5 * frame) << damage.Offset;
                EXPECT_LT(damage.Time, from + c.Length + kTakeUpFrames * frame) << damage.Offset;
            }
        }
        ASSERT_EQ(blocks.size(), 2u);
        if (!c.Silent) continue;
        std::vector<bool> named(blocks[1].Bytes.size());
        for (const FrameDamage& damage : blocks[1].Damage) {
            ASSERT_LT(damage.Offset, named.size());
            named[damage.Offset] = true;
            EXPECT_EQ(damage.Kind, FrameDamageKind::Dropout) << damage.Offset;
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].End > from && frames[i].Start < from + c.Length) {
                EXPECT_TRUE(named[i]) << "frame " << i << " in the loss";
            }
        }
    }
}

// A recording that ends inside a block, partway through a frame: the block names its cut at
// the first byte it lacks, and machine code names each byte it writes as zero.
TEST_F(RescueCorpusTest, ABlockTheRecordingsEndCutsNamesItsCut) {
    Recording recording = Synthesize(CodeTape());
    const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[1];
    const auto end = static_cast<size_t>((frames[300].Start + 0.004) * recording.Rate);
    recording.Samples.resize(end);
    std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
    ASSERT_EQ(blocks.size(), 2u);
    const RescuedBlock& block = blocks[1];
    ASSERT_GE(block.Bytes.size(), 300u);
    ASSERT_LE(block.Bytes.size(), 301u);
    for (size_t i = 0; i < 300; ++i) EXPECT_EQ(block.Bytes[i], recording.Blocks[1].Payload[i]) << i;
    ASSERT_FALSE(block.Damage.empty());
    EXPECT_EQ(block.Damage.back().Kind, FrameDamageKind::Dropout);
    EXPECT_GE(block.Damage.back().Offset, 300u);
    EXPECT_LE(block.Damage.back().Offset, block.Bytes.size());
    std::vector<Take> takes(1);
    takes[0].Blocks = blocks;
    std::vector<RescuedFile> files = RescueFiles(takes);
    ASSERT_EQ(files.size(), 1u);
    const RescuedFile& file = files[0];
    ASSERT_EQ(file.File.Data.size(), 400u);
    // The block's bytes 6 on are the image; every one from the cut on is named.
    for (int64_t i = 294; i < 400; ++i) {
        EXPECT_TRUE(std::any_of(file.Damage.begin(), file.Damage.end(),
                                [&](const FrameDamageAt& d) { return d.Offset == i; }))
            << "byte " << i;
    }
}

// Bytes of the tape's block that the block read lacks or reads wrong, and that no damage
// names: a block cut short names its cut as a dropout at the first byte it lacks.
size_t UnnamedFaults(const RescuedBlock& block, const Bytes& payload) {
    std::vector<bool> named(std::max(block.Bytes.size(), payload.size()) + 1);
    for (const FrameDamage& damage : block.Damage) {
        if (damage.Offset < named.size()) named[damage.Offset] = true;
    }
    const bool cutNamed = !block.Damage.empty() && block.Damage.back().Kind == FrameDamageKind::Dropout &&
                          block.Damage.back().Offset == block.Bytes.size();
    size_t faults = 0;
    for (size_t i = 0; i < std::max(block.Bytes.size(), payload.size()); ++i) {
        const bool same = i < block.Bytes.size() && i < payload.size() && block.Bytes[i] == payload[i];
        if (!same && !named[i] && !(i >= block.Bytes.size() && cutNamed)) ++faults;
    }
    return faults;
}

// A block's end is never silent: frames of its end that fade under a smear (their start
// bits dull, or the whole frame faint) are kept or name the cut, and a recording that ends
// inside a block names the cut though silence follows it. Each block carries the frames its
// time holds.
TEST_F(RescueCorpusTest, ABlocksEndIsNeverSilent) {
    struct Case {
        const char* Name;
        size_t Frames;   // at the end of the data block
        double Gain;     // of their start bits, or of them whole
        bool WholeFrames;
    };
    for (Case c : {Case{"dull start bits", 2, 0.1, false}, Case{"a fade", 2, 0.4, true},
                   Case{"a deep fade", 3, 0.25, true}}) {
        SCOPED_TRACE(c.Name);
        Recording recording = Notes();
        const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[1];
        for (size_t i = frames.size() - c.Frames; i < frames.size(); ++i) {
            const double to = c.WholeFrames ? frames[i].End : frames[i].Start + 1 / kStandardBaud;
            for (auto s = static_cast<size_t>(frames[i].Start * recording.Rate);
                 s < static_cast<size_t>(to * recording.Rate); ++s) {
                recording.Samples[s] *= static_cast<float>(c.Gain);
            }
        }
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(UnnamedFaults(blocks[1], recording.Blocks[1].Payload), 0u);
        EXPECT_GE(blocks[1].Bytes.size(), frames.size() - c.Frames);
        for (const RescuedBlock& block : blocks) EXPECT_EQ(FramesItsTimeHolds(block), block.Bytes.size());
    }
    // Cut inside a frame, then silence (a coder's delay that the recording's length did not
    // make up for): the frames are gone, and the block says so where they went.
    for (double silence : {0.0, 1.0}) {
        SCOPED_TRACE(silence);
        Recording recording = Synthesize(CodeTape());
        const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[1];
        recording.Samples.resize(static_cast<size_t>((frames[300].Start + 0.004) * recording.Rate));
        recording.Samples.resize(recording.Samples.size() + static_cast<size_t>(silence * recording.Rate));
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(UnnamedFaults(blocks[1], recording.Blocks[1].Payload), 0u);
        EXPECT_GE(blocks[1].Bytes.size(), 300u);
        EXPECT_EQ(FramesItsTimeHolds(blocks[1]), blocks[1].Bytes.size());
    }
}

// A block's start is never silent: where the leader's last '1' reads too weak to count and the
// first start bit too weak to be found, the frame after the leader is still the first; where
// frames after the leader are lost in a hole, the first frame read says that one may be
// missing ahead of it.
TEST_F(RescueCorpusTest, ABlocksStartIsNeverSilent) {
    Recording recording = Synthesize(FileBlocks(cassette::kTypeText, "WEAK", {NoteText()}));
    const rescue_corpus::FramePlace first = recording.Frames[1][0];
    const double cell = 1 / kStandardBaud;
    const auto from = static_cast<size_t>((first.Start - cell) * recording.Rate);
    const auto to = static_cast<size_t>((first.Start + cell) * recording.Rate);
    for (size_t i = from; i < to; ++i) recording.Samples[i] *= 0.1f;
    std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(UnnamedFaults(blocks[1], recording.Blocks[1].Payload), 0u);
    EXPECT_EQ(blocks[1].Bytes.size(), recording.Blocks[1].Payload.size());

    Recording holed = Synthesize(FileBlocks(cassette::kTypeText, "HOLE", {NoteText()}));
    CutHole(holed, holed.Frames[1][0].Start, holed.Frames[1][3].Start - holed.Frames[1][0].Start);
    blocks = Rescue(holed.Samples, holed.Rate);
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_FALSE(blocks[1].Damage.empty());
    EXPECT_EQ(blocks[1].Damage.front().Offset, 0u);
}

// A first byte whose low bits are '1's, its start bit lost: those bits read as the leader's
// last '1's, and its first '0' as a start bit whose frame frames (0Fh and 4Fh before 'N'), or
// does not (1Fh and 7Fh). The block reads from its real start, or its first frame says that
// one may be missing ahead of it; never a byte short.
TEST_F(RescueCorpusTest, AFirstByteOfOnesPastALostStartBitIsNeverSilent) {
    for (uint8_t first : {0x0F, 0x1F, 0x4F, 0x7F}) {
        for (double weakness : {0.3, 0.1, 0.0}) {
            SCOPED_TRACE(std::to_string(first) + " at " + std::to_string(weakness));
            Bytes text = NoteText();
            text[0] = first;
            text[1] = 'N';
            Recording recording = Synthesize(FileBlocks(cassette::kTypeText, "ONES", TextDataBlocks(text)));
            const rescue_corpus::FramePlace start = recording.Frames[1][0];
            const auto from = static_cast<size_t>(start.Start * recording.Rate);
            const auto to = static_cast<size_t>((start.Start + 1 / kStandardBaud) * recording.Rate);
            for (size_t i = from; i < to; ++i) recording.Samples[i] *= static_cast<float>(weakness);
            std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
            ASSERT_EQ(blocks.size(), recording.Blocks.size());
            EXPECT_EQ(UnnamedFaults(blocks[1], recording.Blocks[1].Payload), 0u);
            EXPECT_EQ(blocks[1].Bytes.size(), recording.Blocks[1].Payload.size());
        }
    }
}

// A worn head's smear delays the low tone against the high one: the first start bit frames at
// the quarter after the one found first too, read the other way round. Under noises where the
// one found first is the wrong one (a quarter off, every other cell's pilot reads weak), the
// blocks read from the quarter where the cells read strongly: every byte, none damaged.
TEST_F(RescueCorpusTest, UnderASmearTheCellsStandWhereTheyReadStrongly) {
    const std::vector<Condition>& conditions = Conditions();
    const auto smeared = std::find_if(conditions.begin(), conditions.end(), [](const Condition& c) {
        return std::string(c.Name) == "AzimuthTrebleGoneAbove2500";
    });
    ASSERT_NE(smeared, conditions.end());
    for (uint64_t seed : {2, 4, 7}) {
        SCOPED_TRACE(seed);
        Noise() = {seed, 0};
        Recording recording = smeared->Make(Dir);
        Noise() = {};
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), recording.Blocks.size());
        for (size_t b = 0; b < blocks.size(); ++b) {
            SCOPED_TRACE("block " + std::to_string(b));
            EXPECT_EQ(blocks[b].Bytes, recording.Blocks[b].Payload);
            EXPECT_TRUE(blocks[b].Damage.empty());
        }
    }
}

// Framing that may have slipped is reported, never handed over as clean.

// A header whose first start bit is too weak to be found: the start found later, in its
// type bytes, would read D3 from its fourth bit as valid frames of 7A; the start after the
// leader's last '1' reads the header as it is.
TEST_F(RescueCorpusTest, AHeaderWithAWeakFirstStartBitReadsFromTheLeadersEnd) {
    for (uint8_t type : {cassette::kTypeBasic, cassette::kTypeText, cassette::kTypeBinary}) {
        for (double weakness : {0.3, 0.1, 0.0}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(weakness));
            Recording recording = Synthesize(FileBlocks(type, "PROG", {Bytes(40, 0x55)}));
            const rescue_corpus::FramePlace first = recording.Frames[0][0];
            const auto from = static_cast<size_t>(first.Start * recording.Rate);
            const auto to = static_cast<size_t>((first.Start + 1 / kStandardBaud) * recording.Rate);
            for (size_t i = from; i < to; ++i) recording.Samples[i] *= static_cast<float>(weakness);
            std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
            ASSERT_EQ(blocks.size(), 2u);
            // Read as it is, or its first type byte put back and named: never one short.
            EXPECT_EQ(blocks[0].Bytes, recording.Blocks[0].Payload);
            for (const FrameDamage& damage : blocks[0].Damage) EXPECT_EQ(damage.Offset, 0u);
        }
    }
}

// A lossy codec over hiss smears the leader's end: the first frames' start bits read too weak
// to be found, and the '1's that end the last of them read as the leader's last '1's. The
// block reads from its first frame, or says where its bytes may stand a place off; never
// frames short and silent (a header of 14 bytes, a text block of 253).
TEST_F(RescueCorpusTest, FirstFramesWithWeakStartBitsAreNeverSkippedSilently) {
    for (size_t weakFrames : {2u, 3u}) {
        for (double weakness : {0.3, 0.1}) {
            SCOPED_TRACE(std::to_string(weakFrames) + " frames at " + std::to_string(weakness));
            Recording recording = Synthesize(FileBlocks(cassette::kTypeText, "WEAK", {NoteText()}));
            for (size_t b = 0; b < 2; ++b) {
                for (size_t f = 0; f < weakFrames; ++f) {
                    const double start = recording.Frames[b][f].Start;
                    const auto from = static_cast<size_t>(start * recording.Rate);
                    const auto to = static_cast<size_t>((start + 1 / kStandardBaud) * recording.Rate);
                    for (size_t i = from; i < to; ++i) recording.Samples[i] *= static_cast<float>(weakness);
                }
            }
            std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
            ASSERT_EQ(blocks.size(), 2u);
            for (size_t b = 0; b < 2; ++b) {
                SCOPED_TRACE("block " + std::to_string(b));
                EXPECT_EQ(UnnamedFaults(blocks[b], recording.Blocks[b].Payload), 0u);
                EXPECT_EQ(blocks[b].Bytes.size(), recording.Blocks[b].Payload.size());
            }
        }
    }
}

// Cells lost in a run of 1Ah (which frames at a shift of six cells too, as 4C): the framing
// moves, and every frame of the run, read at either shift, is reported; the text around it
// reads as it is.
TEST_F(RescueCorpusTest, ASlipInARunOfFillIsReported) {
    Bytes text(24, 'A');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>('A' + i);
    Bytes payload = text;
    payload.insert(payload.end(), 60, cassette::kEndOfText);
    payload.insert(payload.end(), text.begin(), text.end());
    for (int lostCells : {1, 5, 6}) {
        SCOPED_TRACE(lostCells);
        Recording recording = Synthesize(FileBlocks(cassette::kTypeText, "FILL", {payload}));
        const double cut = recording.Frames[1][text.size() + 30].Start + 3 / kStandardBaud;
        const auto at = static_cast<ptrdiff_t>(cut * recording.Rate);
        const auto length = static_cast<ptrdiff_t>(lostCells / kStandardBaud * recording.Rate);
        recording.Samples.erase(recording.Samples.begin() + at, recording.Samples.begin() + at + length);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 2u);
        const RescuedBlock& block = blocks[1];
        ASSERT_GE(block.Bytes.size(), 2 * text.size());
        std::vector<bool> damaged(block.Bytes.size());
        for (const FrameDamage& damage : block.Damage) damaged[damage.Offset] = true;
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(block.Bytes[i], text[i]) << "byte " << i;
            const size_t last = block.Bytes.size() - text.size() + i;
            EXPECT_EQ(block.Bytes[last], text[i]) << "byte " << last;
        }
        // Every byte of the run that is not 1Ah is reported, and the place of the cut.
        for (size_t i = text.size(); i < block.Bytes.size() - text.size(); ++i) {
            EXPECT_TRUE(block.Bytes[i] == cassette::kEndOfText || damaged[i]) << "byte " << i;
        }
        EXPECT_TRUE(damaged[text.size() + 30]);
    }
}

// A fade to a tenth with no noise, of 15 or 40 ms, its ends anywhere in a cell: every byte
// reads, and of the frames inside it only those that hold its start (where the level falls
// within a cell and the band-pass rings on from the level before) may be called damaged; the
// frames between read clearly at their level, and so does the frame where the level comes back.
TEST_F(RescueCorpusTest, AFadeWithoutNoiseIsDamagedOnlyWhereItBegins) {
    const double cell = 1 / kStandardBaud;
    for (double length : {0.015, 0.04}) {
        for (double into : {0.0, 0.25, 0.5, 0.75}) {
            SCOPED_TRACE(std::to_string(length) + " s, " + std::to_string(into) + " of a cell in");
            Recording recording = Notes();
            const std::vector<rescue_corpus::FramePlace>& frames = recording.Frames[2];
            const double from = frames[120].Start + 0.0031;
            const double to = from + length + into * cell;
            const auto first = static_cast<size_t>(from * recording.Rate);
            const auto last = static_cast<size_t>(to * recording.Rate);
            for (size_t i = first; i < last; ++i) recording.Samples[i] *= 0.1f;
            const std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
            ASSERT_EQ(blocks.size(), 4u);
            EXPECT_EQ(blocks[2].Bytes, recording.Blocks[2].Payload);
            for (const FrameDamage& damage : blocks[2].Damage) {
                const rescue_corpus::FramePlace& frame = frames[damage.Offset];
                EXPECT_TRUE(frame.Start <= from + 0.001 && frame.End >= from - 0.001)
                    << damage.Offset << " at " << damage.Time - from << " s, kind "
                    << int(damage.Kind);
            }
        }
    }
}

// Fed in one piece or sample by sample, the decoder reads the same; blocks come out as soon
// as they have ended, before the recording does.
TEST_F(RescueCorpusTest, ReadsTheSameInAnyPiecesAndHandsBlocksOnAtOnce) {
    Recording recording = Synthesize(CodeTape());
    AddNoise(recording, Dir, -12);
    RescueDecoder whole(recording.Rate);
    whole.Feed(recording.Samples);
    // Before Finish the last block is still open, as its signal runs up to the end of what was
    // fed.
    EXPECT_EQ(whole.TakeBlocks().size(), 1u);  // the header: the data block may go on
    whole.Finish();
    std::vector<RescuedBlock> last = whole.TakeBlocks();
    ASSERT_EQ(last.size(), 1u);
    // A block is handed out once; asking again gives nothing.
    EXPECT_TRUE(whole.TakeBlocks().empty());

    RescueDecoder single(recording.Rate);
    std::vector<RescuedBlock> blocks;
    for (float sample : recording.Samples) {
        single.Feed({&sample, 1});
        for (RescuedBlock& block : single.TakeBlocks()) blocks.push_back(std::move(block));
    }
    single.Finish();
    for (RescuedBlock& block : single.TakeBlocks()) blocks.push_back(std::move(block));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].Bytes, last[0].Bytes);
    // Exact equality of the times: where one piece ends and the next begins must not enter into
    // the arithmetic.
    EXPECT_EQ(blocks[1].Start, last[0].Start);
    EXPECT_EQ(blocks[1].End, last[0].End);
    EXPECT_EQ(blocks[1].Damage.size(), last[0].Damage.size());
}

TEST_F(RescueCorpusTest, NothingButSilenceOrNoiseIsNoBlock) {
    Recording quiet;
    quiet.Samples.assign(cassette::kSampleRate * 3, 0.0f);
    // Copied while still silent, so the noise and the hum below are each alone in their recording.
    Recording noise = quiet;
    // At 0 dB the noise's rms equals the writer's level, so loudness by itself must not make a
    // block.
    AddNoise(noise, Dir, 0);
    Recording hum = quiet;
    AddHum(hum, 50, kAmplitude, kAmplitude / 4);
    for (const Recording* recording : {&quiet, &noise, &hum}) {
        EXPECT_TRUE(Rescue(recording->Samples, recording->Rate).empty());
    }
    // A decoder given no samples at all must also finish quietly with no blocks.
    RescueDecoder decoder(cassette::kSampleRate);
    decoder.Feed({});
    decoder.Finish();
    EXPECT_TRUE(decoder.TakeBlocks().empty());
}

TEST(RescueDecoderTest, RefusesASampleRateItCannotRead) {
    // NaN needs its own case because every ordering comparison with it is false, so a check for
    // too low or too high would let it through.
    for (double rate : {0.0, -44100.0, 500.0, 2e6, std::nan("")}) {
        // The braces matter: with round ones the statement would declare a variable named `rate`
        // instead of building a decoder.
        EXPECT_THROW(RescueDecoder{rate}, std::invalid_argument) << rate;
    }
    EXPECT_NO_THROW(RescueDecoder{8000});
    EXPECT_NO_THROW(RescueDecoder{192000});
}

// What a block says of its signal: the level it had, the noise beside it, the lengths of
// its half-waves around a quarter and a half of its cell.
TEST_F(RescueCorpusTest, ABlockMeasuresItsSignal) {
    Recording clean = Synthesize(CodeTape());
    Recording noisy = clean;
    AddNoise(noisy, Dir, -10);
    Recording quiet = WithSox(clean, Dir, {"vol", "0.1"});
    std::vector<RescuedBlock> cleanBlocks = Rescue(clean.Samples, clean.Rate);
    std::vector<RescuedBlock> noisyBlocks = Rescue(noisy.Samples, noisy.Rate);
    std::vector<RescuedBlock> quietBlocks = Rescue(quiet.Samples, quiet.Rate);
    ASSERT_EQ(cleanBlocks.size(), 2u);
    ASSERT_EQ(noisyBlocks.size(), 2u);
    ASSERT_EQ(quietBlocks.size(), 2u);
    const RescuedBlock& block = cleanBlocks[1];
    EXPECT_NEAR(block.Level, kAmplitude, kAmplitude * 0.3);
    // A tenth of the signal must measure as a tenth of the level, to within 10% of that tenth.
    EXPECT_NEAR(quietBlocks[1].Level, block.Level / 10, block.Level * 0.01);
    // The comparison is relative, as a clean recording has no noise of its own to measure against.
    EXPECT_GT(block.SignalToNoise, noisyBlocks[1].SignalToNoise + 6);
    EXPECT_GT(noisyBlocks[1].SignalToNoise, 10);
    EXPECT_NEAR(block.LeaderSeconds, cassette::kShortLeaderBits / kStandardBaud, 0.05);
    EXPECT_NEAR(cleanBlocks[0].LeaderSeconds, cassette::kLongLeaderBits / kStandardBaud, 0.05);
    // Almost every half-wave near the short one of a '1' or the long one of a '0'.
    const HalfWaveThresholds lengths = ThresholdsAt(kStandardBaud);
    uint64_t all = 0;
    uint64_t near = 0;
    for (size_t bin = 0; bin < block.HalfWaves.size(); ++bin) {
        // Each bin holds a count of half-waves; it is counted as near when its length lies within
        // 20% of the short one or 10% of the long one. At 1225 baud these lengths are about 204
        // and 408 microseconds.
        all += block.HalfWaves[bin];
        const double seconds = HalfWaveBinSeconds(bin);
        if (std::fabs(seconds / lengths.Short - 1) < 0.2 || std::fabs(seconds / lengths.Long - 1) < 0.1) {
            near += block.HalfWaves[bin];
        }
    }
    // A '1' has four half-waves and a '0' two, so a byte's eleven cells give at least 22: 8932 for
    // the 406 bytes, before the leader's are added.
    EXPECT_GT(all, block.Bytes.size() * 11 * 2);
    // Multiplied before dividing, because 99 / 100 in integers would be 0.
    EXPECT_GT(near, all * 99 / 100);
}

}  // namespace
