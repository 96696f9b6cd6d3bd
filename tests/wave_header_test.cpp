// The encoders' WAV header: the plain 44-byte RIFF header while the sizes fit in 32 bits,
// RF64 with its ds64 chunk beyond, so that a recording of more than 4 GiB keeps its length.
#include <gtest/gtest.h>

#include <string>

#include "audio/wave_header.h"

namespace {

uint64_t Word(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + size_t(i)];
    return value;
}

std::string Id(const std::vector<uint8_t>& bytes, size_t at) {
    return std::string(bytes.begin() + ptrdiff_t(at), bytes.begin() + ptrdiff_t(at) + 4);
}

TEST(WaveHeader, TheLayoutFollowsTheSize) {
    struct Case { uint64_t DataBytes; WaveLayout Layout; };
    const Case cases[] = {
        {0, WaveLayout::Riff},
        {88200, WaveLayout::Riff},
        {0xFFFFFFFFull - 37, WaveLayout::Riff},  // the RIFF size at its most: 0xFFFFFFFE
        {0xFFFFFFFFull - 36, WaveLayout::Rf64},  // odd: its pad byte takes it over
        {0xFFFFFFFFull - 35, WaveLayout::Rf64},
        {6'000'000'000ull, WaveLayout::Rf64},    // 19 hours at 44100 Hz
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaveLayoutFor(c.DataBytes), c.Layout) << c.DataBytes;
    }
}

TEST(WaveHeader, APlainFileHoldsItsSizesInTheRiffHeader) {
    const std::vector<uint8_t> header = WaveHeader(WaveLayout::Riff, 88200, 48000);
    ASSERT_EQ(header.size(), 44u);
    EXPECT_EQ(Id(header, 0), "RIFF");
    EXPECT_EQ(Word(header, 4, 4), 36u + 88200);
    EXPECT_EQ(Id(header, 8), "WAVE");
    EXPECT_EQ(Id(header, 12), "fmt ");
    EXPECT_EQ(Word(header, 16, 4), 16u);
    EXPECT_EQ(Word(header, 20, 2), 1u);       // PCM
    EXPECT_EQ(Word(header, 22, 2), 1u);       // mono
    EXPECT_EQ(Word(header, 24, 4), 48000u);
    EXPECT_EQ(Word(header, 28, 4), 96000u);   // bytes per second
    EXPECT_EQ(Word(header, 32, 2), 2u);
    EXPECT_EQ(Word(header, 34, 2), 16u);
    EXPECT_EQ(Id(header, 36), "data");
    EXPECT_EQ(Word(header, 40, 4), 88200u);
}

TEST(WaveHeader, ALargerFileIsRf64WithItsSizesInTheDs64Chunk) {
    const uint64_t data = 6'000'000'000ull;
    const std::vector<uint8_t> header = WaveHeader(WaveLayout::Rf64, data, 44100);
    ASSERT_EQ(header.size(), 80u);
    EXPECT_EQ(Id(header, 0), "RF64");
    EXPECT_EQ(Word(header, 4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(Id(header, 8), "WAVE");
    EXPECT_EQ(Id(header, 12), "ds64");
    EXPECT_EQ(Word(header, 16, 4), 28u);
    EXPECT_EQ(Word(header, 20, 8), 72 + data);  // the RIFF size: all behind its first 8 bytes
    EXPECT_EQ(Word(header, 28, 8), data);
    EXPECT_EQ(Word(header, 36, 8), data / 2);   // samples
    EXPECT_EQ(Word(header, 44, 4), 0u);         // no table of further sizes
    EXPECT_EQ(Id(header, 48), "fmt ");
    EXPECT_EQ(Word(header, 60, 4), 44100u);
    EXPECT_EQ(Id(header, 72), "data");
    EXPECT_EQ(Word(header, 76, 4), 0xFFFFFFFFu);
}

}  // namespace
