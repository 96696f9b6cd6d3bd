// The Windows build's recordings through libsndfile and libsoxr, linked in: other rates read
// and written, FLAC both ways, names beyond the console's code page, WAV headers whose sizes
// were never filled in, and the library's own reasons, as on POSIX systems.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/recording_names.h"
#include "encode/encoders.h"
#include "wave_fixture.h"

namespace {

// Half a second of samples that a codec keeps as they are.
Bytes Ramp(int frames) {
    Bytes samples;
    for (int i = 0; i < frames; ++i) Put16(samples, uint16_t(int16_t((i % 200) * 100 - 10000)));
    return samples;
}

TEST_F(WindowsAudioTest, OtherRatesAndNamesAreRead) {
    const Bytes samples = Ramp(24000);
    struct Case {
        const char* Name;
        int Rate;
        size_t Frames;  // at 44100 Hz
    };
    const Case cases[] = {
        {"R48.WAV", 48000, 22050},
        {"Запись.wav", 44100, 24000},  // opened by its UTF-16 name
        {"R8.WAV", 8000, 132300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(Path(c.Name), Wave(1, 1, c.Rate, 2, samples));
        std::string format;
        EXPECT_EQ(ReadAll(c.Name, ChannelChoice::Strongest, &format).size(), c.Frames);
        EXPECT_EQ(format, "WAV, " + std::to_string(c.Rate) + " Hz, 16 bit, 1 channel");
    }
}

TEST_F(WindowsAudioTest, AWavWhoseSizesWereNeverFilledInIsReadWhole) {
    Bytes wave = Wave(1, 1, 44100, 2, Ramp(1000), false, 0xFFFFFFFF);
    for (int i = 4; i < 8; ++i) wave[size_t(i)] = 0xFF;  // the RIFF size too
    WriteFileBytes(Path("OPEN.WAV"), wave);
    bool cutShort = false;
    EXPECT_EQ(ReadAll("OPEN.WAV", ChannelChoice::Strongest, nullptr, nullptr, &cutShort).size(),
              1000u);
    EXPECT_TRUE(cutShort);
}

TEST_F(WindowsAudioTest, RefusalsGiveTheLibrarysReason) {
    WriteFileText(Path("GAME.FLAC"), "fLaC and more");
    WriteFileText(Path("BAD.WAV"), "RIFF1234WAVEfmt ");
    WriteFileBytes(Path("R4.WAV"), Wave(1, 1, 4000, 2, Ramp(100)));
    struct Case {
        const char* Name;
        std::string Refusal;
    };
    const Case cases[] = {
        {"GAME.FLAC", "Cannot open " + Path("GAME.FLAC") + ": Error : unknown error in flac decoder"},
        {"BAD.WAV", "Cannot open " + Path("BAD.WAV") + ": Error in WAV file. No 'data' chunk marker"},
        {"R4.WAV", "Cannot convert " + Path("R4.WAV") +
                       ": its sample rate of 4000 Hz is outside 8000 to 192000 Hz"},
        {"MISSING.WAV", "Cannot open " + Path("MISSING.WAV") + ": No such file or directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.Name), c.Refusal);
    EXPECT_EQ(RecordingWildcard(), "*.RAW;*.wav;*.flac;*.aiff;*.ogg;*.mp3");
}

TEST_F(WindowsAudioTest, TheEncodersWriteFlacAndOtherRates) {
    WriteFileText(Path("GAME.TXT"), "10 PRINT\r\n");
    StepNames names;
    RecordingReport report;
    ASSERT_TRUE(EncodeTextFile(Path("GAME.TXT"), names, report));
    const Bytes raw = ReadFileBytes(Path("GAME.RAW"));
    std::vector<int16_t> rawSamples(raw.size() / 2);
    std::memcpy(rawSamples.data(), raw.data(), raw.size());
    struct Case {
        const char* Name;
        int Rate;
        std::string Format;
    };
    const Case cases[] = {
        {"GAME.FLAC", 44100, "FLAC, 44100 Hz, 16 bit, 1 channel"},
        {"G48.WAV", 48000, "WAV, 48000 Hz, 16 bit, 1 channel"},
        {"G22.FLAC", 22050, "FLAC, 22050 Hz, 16 bit, 1 channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, report,
                                     {Path(c.Name), c.Rate}));
        std::string format;
        const std::vector<int16_t> samples = ReadAll(c.Name, ChannelChoice::Strongest, &format);
        EXPECT_EQ(format, c.Format);
        if (c.Rate == 44100) {
            EXPECT_EQ(samples, rawSamples);  // lossless
        } else {
            // Through the resampler and back: the length, to its filter's edge.
            EXPECT_NEAR(double(samples.size()), double(rawSamples.size()), 4.0);
        }
    }
}

}  // namespace
