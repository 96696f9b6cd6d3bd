// The recordings of the Windows build: WAV files of every sample kind, made here byte by
// byte, read back through its libsndfile as the 16-bit values that POSIX systems give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/samples.h"
#include "wave_fixture.h"

namespace {

TEST_F(WindowsAudioTest, EverySampleKindAsLibsndfileReadsIt) {
    // Values at the edges of each kind, and where a half rounds.
    Bytes u8 = {0, 1, 127, 128, 129, 255};
    std::vector<int16_t> u8Expected = {-32768, -32512, -256, 0, 256, 32512};
    Bytes s16;
    std::vector<int16_t> s16Values = {-32768, -1, 0, 1, 5000, 32767};
    for (int16_t v : s16Values) Put16(s16, uint16_t(v));
    Bytes s24;
    std::vector<int32_t> s24Values = {-8388608, -129, -128, 127, 128, 383, 8388607};
    for (int32_t v : s24Values) {
        for (int i = 0; i < 3; ++i) s24.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    Bytes s32;
    std::vector<int32_t> s32Values = {INT32_MIN, -32769, 32767, 32768, 98303, 98304, INT32_MAX};
    for (int32_t v : s32Values) Put32(s32, uint32_t(v));
    Bytes f32;
    std::vector<float> f32Values = {-1.5f, -1.0f, -0.5f, 0.0f, 0.25f, 0.99999f, 2.0f};
    for (float v : f32Values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put32(f32, bits);
    }
    Bytes f64;
    std::vector<double> f64Values = {-1.0, 0.1, 0.5, 1.0 / 3};
    for (double v : f64Values) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Put32(f64, uint32_t(bits));
        Put32(f64, uint32_t(bits >> 32));
    }
    auto fromFloats = [](auto values) {
        std::vector<int16_t> samples;
        for (auto v : values) samples.push_back(ToSample16(float(v)));
        return samples;
    };
    std::vector<int16_t> s24Expected, s32Expected;
    for (int32_t v : s24Values) s24Expected.push_back(ToSample16(float(v * 256) * (1.0f / 2147483648.0f)));
    for (int32_t v : s32Values) s32Expected.push_back(ToSample16(float(v) * (1.0f / 2147483648.0f)));
    struct Case {
        const char* Name;
        Bytes File;
        std::string Format;
        std::vector<int16_t> Samples;
    };
    const Case cases[] = {
        {"U8.WAV", Wave(1, 1, 44100, 1, u8), "WAV, 44100 Hz, 8 bit, 1 channel", u8Expected},
        {"S16.WAV", Wave(1, 1, 44100, 2, s16), "WAV, 44100 Hz, 16 bit, 1 channel", s16Values},
        {"S24.WAV", Wave(1, 1, 44100, 3, s24), "WAV, 44100 Hz, 24 bit, 1 channel", s24Expected},
        {"S32.WAV", Wave(1, 1, 44100, 4, s32), "WAV, 44100 Hz, 32 bit, 1 channel", s32Expected},
        {"F32.WAV", Wave(3, 1, 44100, 4, f32), "WAV, 44100 Hz, 32 bit float, 1 channel",
         fromFloats(f32Values)},
        {"F64.WAV", Wave(3, 1, 44100, 8, f64), "WAV, 44100 Hz, 64 bit float, 1 channel",
         fromFloats(f64Values)},
        {"X24.WAV", Wave(1, 1, 44100, 3, s24, true), "WAV, 44100 Hz, 24 bit, 1 channel", s24Expected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(Path(c.Name), c.File);
        std::string format, channel;
        EXPECT_EQ(ReadAll(c.Name, ChannelChoice::Strongest, &format, &channel), c.Samples);
        EXPECT_EQ(format, c.Format);
        EXPECT_EQ(channel, "mono, the only one");
    }
}

TEST_F(WindowsAudioTest, TheChannelsOfAStereoFile) {
    // Left: a tone of 2 kHz, the tape's band; right: a quiet one. Half of a second.
    Bytes frames;
    std::vector<int16_t> left, right, mix;
    for (int i = 0; i < 22050; ++i) {
        auto l = int16_t(std::lround(12000 * std::sin(2 * 3.14159265 * 2000 * i / 44100)));
        auto r = int16_t(i % 7 - 3);
        Put16(frames, uint16_t(l));
        Put16(frames, uint16_t(r));
        left.push_back(l);
        right.push_back(r);
        mix.push_back(ToSample16((float(l) / 32768.0f + float(r) / 32768.0f) * 0.5f));
    }
    WriteFileBytes(Path("STEREO.WAV"), Wave(1, 2, 44100, 2, frames));
    std::string format, channel;
    EXPECT_EQ(ReadAll("STEREO.WAV", ChannelChoice::Strongest, &format, &channel), left);
    EXPECT_EQ(format, "WAV, 44100 Hz, 16 bit, 2 channels");
    EXPECT_TRUE(channel.starts_with("left, the stronger tape signal at 1-3 kHz (left -")) << channel;
    EXPECT_EQ(ReadAll("STEREO.WAV", ChannelChoice::Right, nullptr, &channel), right);
    EXPECT_EQ(channel, "right, as chosen");
    EXPECT_EQ(ReadAll("STEREO.WAV", ChannelChoice::Mix, nullptr, &channel), mix);
    EXPECT_EQ(channel, "mix of the 2 channels, as chosen");
}

TEST_F(WindowsAudioTest, ACutShortFileIsReadAsFarAsItGoes) {
    Bytes s16;
    for (int i = 0; i < 100; ++i) Put16(s16, uint16_t(i));
    WriteFileBytes(Path("CUT.WAV"), Wave(1, 1, 44100, 2, s16, false, 100000));
    bool cutShort = false;
    EXPECT_EQ(ReadAll("CUT.WAV", ChannelChoice::Strongest, nullptr, nullptr, &cutShort).size(), 100u);
    EXPECT_TRUE(cutShort);
}

}  // namespace
