// Frames of a file in runs: side by side, in one part of the file, as the rule of the caller
// allows; the damaged spots that the log, the tape view and the report name.
#include "rescue/frame_runs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

RescuedFile FileOf(TapeFileKind kind, std::vector<FrameDamageAt> damage) {
    RescuedFile file;
    file.File.Kind = kind;
    file.Damage = std::move(damage);
    return file;
}

FrameDamageAt At(int64_t offset, FrameDamageKind kind = FrameDamageKind::UnclearBit,
                 size_t take = 0) {
    return {offset, 1.0 + double(offset) / 100, take, kind, nullptr};
}

std::vector<std::pair<size_t, size_t>> Pairs(const std::vector<FrameRun>& runs) {
    std::vector<std::pair<size_t, size_t>> pairs;
    for (const FrameRun& run : runs) pairs.emplace_back(run.First, run.Last);
    return pairs;
}

TEST(FrameRuns, DamagedSpotsBreakAtGapsPartsKindsAndTakes) {
    using K = FrameDamageKind;
    struct Case {
        std::string What;
        TapeFileKind Kind;
        std::vector<FrameDamageAt> Damage;
        std::vector<std::pair<size_t, size_t>> Spots;
    };
    const Case cases[] = {
        {"none", TapeFileKind::Basic, {}, {}},
        {"one frame", TapeFileKind::Basic, {At(5)}, {{0, 0}}},
        {"side by side", TapeFileKind::Basic, {At(5), At(6), At(7)}, {{0, 2}}},
        {"a gap", TapeFileKind::Basic, {At(5), At(7), At(8)}, {{0, 0}, {1, 2}}},
        {"another kind", TapeFileKind::Text, {At(5), At(6, K::Dropout), At(7, K::Dropout)},
         {{0, 0}, {1, 2}}},
        {"another take", TapeFileKind::Text, {At(5), At(6, K::UnclearBit, 1)}, {{0, 0}, {1, 1}}},
        // Machine code: its header at -22 to -7, its addresses at -6 to -1, then the data.
        {"header, addresses and data", TapeFileKind::Binary,
         {At(-8), At(-7), At(-6), At(-5), At(-1), At(0), At(1)}, {{0, 1}, {2, 3}, {4, 4}, {5, 6}}},
        // Any other kind: its header at -16 to -1.
        {"header and data", TapeFileKind::Text, {At(-2), At(-1), At(0)}, {{0, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Pairs(DamageSpotsOf(FileOf(c.Kind, c.Damage))), c.Spots);
    }
}

// Mended frames go in runs by their places alone, whatever take each came from.
TEST(FrameRuns, TheCallersRuleJoinsFrames) {
    const RescuedFile file = FileOf(TapeFileKind::Binary, {});
    const std::vector<MendedFrame> mended = {{-7, 1, 1}, {-6, 1, 2}, {10, 2, 1}, {11, 2, 2}};
    EXPECT_EQ(Pairs(FrameRunsOf(file, mended, [](auto&, auto&) { return true; })),
              (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 1}, {2, 3}}));
    EXPECT_EQ(Pairs(FrameRunsOf(file, mended, [](const MendedFrame& last, const MendedFrame& next) {
                  return last.From == next.From;
              })),
              (std::vector<std::pair<size_t, size_t>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST(FrameRuns, ASpotsWaveformIsItsFirstKept) {
    auto waveform = std::make_shared<FrameWaveform>();
    std::vector<FrameDamageAt> damage = {At(5), At(6), At(7), At(9)};
    damage[1].Waveform = waveform;
    const RescuedFile file = FileOf(TapeFileKind::Basic, damage);
    const std::vector<DamageSpot> spots = DamageSpotsOf(file);
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(WaveformOf(file, spots[0]), waveform.get());
    EXPECT_EQ(WaveformOf(file, spots[1]), nullptr);
}

}  // namespace
