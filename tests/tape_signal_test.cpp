// What the rescue decoder keeps of the signal for the pictures of a tape, on recordings whose
// conditions are known: the level along them, the half-waves in time, the signal around a
// damaged frame.
#include "rescue/tape_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "rescue/frame_runs.h"
#include "rescue/rescue_decoder.h"
#include "rescue/rescued_tape.h"
#include "rescue_corpus.h"

namespace {

using namespace rescue_corpus;

// A machine-code file of one data block of 600 bytes that hold every byte value.
std::vector<SignalBlock> CodeFile(double baud = kStandardBaud) {
    Bytes data{0x00, 0x90, 0x57, 0x92, 0x00, 0x90};
    for (int i = 0; i < 600; ++i) data.push_back(static_cast<uint8_t>(i * 37 + 11));
    return FileBlocks(cassette::kTypeBinary, "PROG", {data}, baud);
}

double Mean(const std::vector<float>& values) {
    double sum = 0;
    for (float v : values) sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

TEST(TapeSignalTest, LevelsFollowTheRecordingAndAQuietStretchShowsLow) {
    Recording recording = Synthesize(CodeFile());
    // A tenth of the level over 0.2 s in the middle of the data block.
    const double quietFrom = recording.Frames[1][200].Start;
    const double quietTo = quietFrom + 0.2;
    for (size_t i = size_t(quietFrom * recording.Rate); i < size_t(quietTo * recording.Rate); ++i) {
        recording.Samples[i] *= 0.1f;
    }
    SignalLevels levels;
    std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate, &levels);
    ASSERT_EQ(blocks.size(), 2u);
    const double seconds = double(recording.Samples.size()) / recording.Rate;
    EXPECT_DOUBLE_EQ(levels.Seconds, seconds);
    EXPECT_NEAR(levels.SliceSeconds, kFirstSliceSeconds, 1e-4);
    EXPECT_EQ(levels.Rms.size(), size_t(std::ceil(seconds / levels.SliceSeconds)));

    const double gapFrom = recording.Frames[0].back().End + 0.1;
    const double loud = levels.RmsBetween(quietFrom - 0.5, quietFrom - 0.05);
    EXPECT_GT(loud, 0.5 * kAmplitude);
    EXPECT_NEAR(levels.RmsBetween(quietFrom + 0.05, quietTo - 0.05), loud / 10, loud * 0.02);
    EXPECT_LT(levels.RmsBetween(gapFrom, gapFrom + 0.5), loud / 1000);
    EXPECT_LT(LevelDecibels(levels.RmsBetween(gapFrom, gapFrom + 0.5)), -59);

    // A strip: the quiet stretch's columns stand low between loud ones, and a column past
    // the end of the recording is silent.
    const std::vector<float> strip = LevelColumns(levels, quietFrom - 0.2, quietTo + 0.2, 6);
    ASSERT_EQ(strip.size(), 6u);
    EXPECT_GT(strip[0], 0.5 * kAmplitude);
    EXPECT_LT(strip[2], strip[0] / 3);
    EXPECT_LT(strip[3], strip[0] / 3);
    EXPECT_GT(strip[5], 0.5 * kAmplitude);
    EXPECT_EQ(LevelColumns(levels, seconds, seconds + 1, 2), (std::vector<float>{0, 0}));
}

TEST(TapeSignalTest, AnHourKeepsABoundedNumberOfSlices) {
    constexpr double kRate = 8000;
    RescueDecoder decoder(kRate);
    std::vector<float> tone(static_cast<size_t>(kRate));
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / kRate));
    }
    for (int second = 0; second < 3600; ++second) decoder.Feed(tone);
    decoder.Finish();
    const SignalLevels& levels = decoder.Levels();
    EXPECT_LE(levels.Rms.size(), kMaxLevelSlices);
    EXPECT_GT(levels.Rms.size(), kMaxLevelSlices / 2);
    EXPECT_NEAR(levels.SliceSeconds * double(levels.Rms.size()), 3600, levels.SliceSeconds);
    EXPECT_DOUBLE_EQ(levels.Seconds, 3600);
    EXPECT_NEAR(Mean(levels.Rms), 0.5 / std::numbers::sqrt2, 0.05);
}

// The half-waves are timed as they came: a 2400-baud file has its two peaks at half the
// lengths of a 1200-baud one, each where the thresholds of its rate put them.
TEST(TapeSignalTest, HalfWavePeaksStandAtTheLengthsOfTheBitRate) {
    std::vector<HalfWavePeaks> peaks;
    for (double baud : {kStandardBaud, 2 * kStandardBaud}) {
        Recording recording = Synthesize(CodeFile(baud), 96000);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 2u) << baud;
        const HalfWavePeaks found = PeaksOf(blocks[1].HalfWaves, blocks[1].Baud);
        const HalfWaveThresholds lengths = ThresholdsAt(baud);
        EXPECT_NEAR(found.Short, lengths.Short, lengths.Short * 0.1) << baud;
        EXPECT_NEAR(found.Long, lengths.Long, lengths.Long * 0.1) << baud;
        EXPECT_LT(lengths.LeaderLow, lengths.Short);
        EXPECT_LT(lengths.Short, lengths.LeaderHigh);
        EXPECT_LT(lengths.LeaderHigh, lengths.Boundary);
        EXPECT_LT(lengths.Boundary, lengths.Long);
        peaks.push_back(found);
    }
    EXPECT_NEAR(peaks[1].Short, peaks[0].Short / 2, kHalfWaveBinSeconds);
    EXPECT_NEAR(peaks[1].Long, peaks[0].Long / 2, kHalfWaveBinSeconds);
}

// A hole shows as damage at its time, and each damaged frame keeps the signal around it: a
// cell either side of its eleven, the crossings, the cells as read and the byte.
TEST(TapeSignalTest, AHoleKeepsTheSignalAroundItsFirstDamagedFrame) {
    for (double rate : {44100.0, 192000.0}) {
        Recording recording = Synthesize(CodeFile(), rate);
        const double hole = recording.Frames[1][300].Start + 0.001;
        CutHole(recording, hole, 0.05);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 2u) << rate;
        const RescuedBlock& block = blocks[1];
        ASSERT_FALSE(block.Damage.empty()) << rate;
        const FrameDamage& first = block.Damage.front();
        EXPECT_NEAR(first.Time, hole, 0.012) << rate;
        ASSERT_TRUE(first.Waveform) << rate;
        const FrameWaveform& waveform = *first.Waveform;
        const double cell = 1 / kStandardBaud;
        EXPECT_NEAR(waveform.Start, first.Time - cell, 2 / rate);
        EXPECT_NEAR(waveform.Seconds(), 13 * cell, 3 * cell / 4 / 4);
        EXPECT_LE(waveform.Samples.size(), size_t(13 * 48 + 48));
        EXPECT_NEAR(waveform.CellEdges[0], cell, 2 / rate);
        for (size_t j = 1; j < waveform.CellEdges.size(); ++j) {
            EXPECT_NEAR(waveform.CellEdges[j] - waveform.CellEdges[j - 1], cell, cell * 0.05);
        }
        EXPECT_EQ(waveform.Byte, block.Bytes[first.Offset]);
        EXPECT_EQ(waveform.CellBit(0), 0);  // its start bit, read before the hole
        EXPECT_GT(waveform.Strength, 0.5 * kAmplitude);
        // The frame before the hole reads cleanly: its crossings fall on a quarter grid, some
        // in the window's first cells.
        ASSERT_GT(waveform.Crossings.size(), 4u);
        for (size_t c = 1; c < waveform.Crossings.size(); ++c) {
            EXPECT_GT(waveform.Crossings[c], waveform.Crossings[c - 1]);
        }
        EXPECT_LT(waveform.Crossings.front(), cell);
        EXPECT_LE(waveform.Crossings.back(), waveform.Seconds());
        const std::vector<NumberedHalfWave> halfWaves = HalfWavesOf(waveform);
        ASSERT_EQ(halfWaves.size(), waveform.Crossings.size() - 1);
        EXPECT_EQ(halfWaves.front().Number, 1);
        // Every damaged frame of the hole keeps its own, each a frame further on.
        for (size_t i = 1; i < block.Damage.size(); ++i) {
            const FrameDamage& damage = block.Damage[i];
            ASSERT_TRUE(damage.Waveform) << rate << " at " << damage.Offset;
            EXPECT_NEAR(damage.Waveform->Start, damage.Time - cell, 2 / rate);
            EXPECT_EQ(damage.Waveform->Byte, block.Bytes[damage.Offset]);
        }
        // The file keeps its data block's measures and the histogram of both blocks.
        std::vector<Take> takes(1);
        takes[0].Blocks = blocks;
        std::vector<RescuedFile> files = RescueFiles(takes);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_DOUBLE_EQ(files[0].Level, block.Level);
        EXPECT_DOUBLE_EQ(files[0].SignalToNoise, block.SignalToNoise);
        EXPECT_EQ(files[0].HalfWaves[30], blocks[0].HalfWaves[30] + block.HalfWaves[30]);
        const std::vector<DamageSpot> spots = DamageSpotsOf(files[0]);
        ASSERT_FALSE(spots.empty());
        EXPECT_EQ(WaveformOf(files[0], spots[0]), first.Waveform.get());
    }
}

// A hole that ends the block (its signal never comes back): the cut is damage of the file,
// shown by the signal where it went away, loud in the frame's first cells and silent after.
TEST(TapeSignalTest, AHoleThatEndsTheBlockKeepsTheSignalWhereItWent) {
    Recording recording = Synthesize(CodeFile());
    const double hole = recording.Frames[1][300].Start + 0.001;
    CutHole(recording, hole, static_cast<double>(recording.Samples.size()) / recording.Rate - hole);
    std::vector<Take> takes(1);
    takes[0].Blocks = Rescue(recording.Samples, recording.Rate);
    ASSERT_GE(takes[0].Blocks.size(), 2u);
    ASSERT_TRUE(takes[0].Blocks[1].CutWaveform);
    std::vector<RescuedFile> files = RescueFiles(takes);
    ASSERT_FALSE(files.empty());
    ASSERT_FALSE(files[0].Damage.empty());
    const FrameDamageAt& cut = files[0].Damage.front();
    EXPECT_EQ(cut.Kind, FrameDamageKind::Dropout);
    ASSERT_TRUE(cut.Waveform);
    const FrameWaveform& waveform = *cut.Waveform;
    EXPECT_NEAR(waveform.Start + waveform.CellEdges[0], hole, 2 / kStandardBaud);
    float before = 0, after = 0;
    const size_t half = waveform.Samples.size() / 2;
    for (size_t i = 0; i < waveform.Samples.size(); ++i) {
        const float size = std::fabs(waveform.Samples[i]);
        if (i < half / 2) before = std::max(before, size);
        if (i > half) after = std::max(after, size);
    }
    EXPECT_GT(before, 0.5 * kAmplitude);
    EXPECT_LT(after, 0.1 * kAmplitude);
}

TEST(TapeSignalTest, LevelsAndHistogramsOfNothing) {
    SignalLevels empty;
    EXPECT_EQ(empty.RmsBetween(0, 10), 0);
    EXPECT_EQ(LevelColumns(empty, 0, 1, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(LevelDecibels(0), kQuietestDecibels);
    EXPECT_EQ(LevelDecibels(1), 0);
    EXPECT_NEAR(LevelDecibels(0.1), -20, 1e-9);
    EXPECT_EQ(HalfWaveBin(-1), 0u);
    EXPECT_EQ(HalfWaveBin(1), kHalfWaveBins - 1);
    const HalfWavePeaks none = PeaksOf(HalfWaveHistogram{}, 1200);
    EXPECT_EQ(none.Short, 0);
    EXPECT_EQ(none.Long, 0);
    EXPECT_EQ(ThresholdsAt(0).Boundary, 0);
    EXPECT_TRUE(HalfWavesOf(FrameWaveform{}).empty());
}

}  // namespace
