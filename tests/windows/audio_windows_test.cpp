// The recordings of the Windows build: WAV files of every sample kind it reads, made here
// byte by byte, read back as the 16-bit values that libsndfile gives on POSIX systems; the
// refusals; and the encoders' WAV files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "audio/samples.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "encode/encoders.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}
void Put16(Bytes& bytes, uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
void PutTag(Bytes& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

// A WAV file: the format chunk of `formatTag` (extensible with that subformat when asked),
// then the data chunk, whose length may claim more than it holds.
Bytes Wave(uint16_t formatTag, int channels, int rate, int sampleBytes, const Bytes& samples,
           bool extensible = false, uint32_t claimedData = 0) {
    Bytes fmt;
    Put16(fmt, extensible ? 0xFFFE : formatTag);
    Put16(fmt, uint16_t(channels));
    Put32(fmt, uint32_t(rate));
    Put32(fmt, uint32_t(rate * channels * sampleBytes));
    Put16(fmt, uint16_t(channels * sampleBytes));
    Put16(fmt, uint16_t(8 * sampleBytes));
    if (extensible) {
        Put16(fmt, 22);
        Put16(fmt, uint16_t(8 * sampleBytes));
        Put32(fmt, channels == 1 ? 0x4 : 0x3);
        Put32(fmt, formatTag);
        const uint8_t tail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), std::begin(tail), std::end(tail));
    }
    Bytes wave;
    PutTag(wave, "RIFF");
    Put32(wave, uint32_t(4 + 8 + fmt.size() + 8 + samples.size()));
    PutTag(wave, "WAVE");
    PutTag(wave, "fmt ");
    Put32(wave, uint32_t(fmt.size()));
    wave.insert(wave.end(), fmt.begin(), fmt.end());
    PutTag(wave, "data");
    Put32(wave, claimedData ? claimedData : uint32_t(samples.size()));
    wave.insert(wave.end(), samples.begin(), samples.end());
    return wave;
}

class WindowsAudioTest : public TempDirTest {
protected:
    std::vector<int16_t> ReadAll(const std::string& name, ChannelChoice choice,
                                 std::string* format = nullptr, std::string* channel = nullptr,
                                 bool* cutShort = nullptr) {
        RecordingSource source(Path(name), choice);
        if (format) *format = source.FormatText();
        if (channel) *channel = source.ChannelText();
        std::vector<int16_t> samples;
        for (auto block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
            samples.insert(samples.end(), block.begin(), block.end());
        }
        EXPECT_EQ(source.Position(), source.Frames());
        if (cutShort) *cutShort = source.CutShort();
        return samples;
    }
    std::string Refusal(const std::string& name) {
        try {
            RecordingSource source(Path(name), ChannelChoice::Strongest);
        } catch (const StepFailure& failure) {
            return failure.Text;
        } catch (const FileError& error) {
            return error.what();
        }
        return "no refusal";
    }
};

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

// The sizes that a recorder stopped mid-file leaves, as libsndfile reads them: the RIFF's own
// size is passed over, a data chunk that claims more than the file holds (0xFFFFFFFF: never
// filled in) is read to the file's end with a warning, and one of no bytes holds no samples.
TEST_F(WindowsAudioTest, SizesNeverFilledIn) {
    Bytes s16;
    for (int i = 0; i < 100; ++i) Put16(s16, uint16_t(i * 300));
    const std::vector<int16_t> all(reinterpret_cast<const int16_t*>(s16.data()),
                                   reinterpret_cast<const int16_t*>(s16.data()) + 100);
    constexpr size_t kRiffSize = 4, kDataSize = 40;  // the offsets in the 44-byte header
    auto withSizes = [&](uint32_t riff, uint32_t data) {
        Bytes wave = Wave(1, 1, 44100, 2, s16);
        for (int i = 0; i < 4; ++i) {
            wave[kRiffSize + i] = uint8_t(riff >> (8 * i));
            wave[kDataSize + i] = uint8_t(data >> (8 * i));
        }
        return wave;
    };
    const uint32_t whole = uint32_t(s16.size());
    struct Case {
        const char* Name;
        uint32_t Riff;
        uint32_t Data;
        bool CutShort;
        size_t Frames;
    };
    const Case cases[] = {
        {"UNFILLED.WAV", 0xFFFFFFFF, 0xFFFFFFFF, true, 100},
        {"RIFF0.WAV", 0, whole, false, 100},
        {"RIFFFF.WAV", 0xFFFFFFFF, whole, false, 100},
        {"PAST.WAV", 36 + whole + 2, whole + 2, true, 100},
        {"ODD.WAV", 36 + whole, whole - 1, false, 99},  // half a frame is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteFileBytes(Path(c.Name), withSizes(c.Riff, c.Data));
        bool cutShort = !c.CutShort;
        const std::vector<int16_t> expected(all.begin(), all.begin() + c.Frames);
        EXPECT_EQ(ReadAll(c.Name, ChannelChoice::Strongest, nullptr, nullptr, &cutShort), expected);
        EXPECT_EQ(cutShort, c.CutShort);
    }
    WriteFileBytes(Path("DATA0.WAV"), withSizes(0xFFFFFFFF, 0));
    EXPECT_EQ(Refusal("DATA0.WAV"),
              "Cannot convert " + Path("DATA0.WAV") + ": it holds no samples");
}

TEST_F(WindowsAudioTest, RefusalsSayWhatTheWindowsBuildReads) {
    Bytes s16(200, 0);
    WriteFileBytes(Path("R48.WAV"), Wave(1, 1, 48000, 2, s16));
    WriteFileBytes(Path("R4.WAV"), Wave(1, 1, 4000, 2, s16));
    WriteFileBytes(Path("ADPCM.WAV"), Wave(2, 1, 44100, 2, s16));
    WriteFileBytes(Path("EMPTY.WAV"), Wave(1, 1, 44100, 2, {}));
    WriteFileText(Path("GAME.FLAC"), "fLaC and more");
    WriteFileText(Path("ZERO.WAV"), "");
    struct Case {
        const char* Name;
        std::string Refusal;
    };
    const Case cases[] = {
        {"R48.WAV", "Cannot change the sample rate: the Windows build has no resampler, it "
                    "reads and writes recordings of 44100 Hz only"},
        {"R4.WAV", "Cannot convert " + Path("R4.WAV") +
                       ": its sample rate of 4000 Hz is outside 8000 to 192000 Hz"},
        {"ADPCM.WAV", "Cannot open " + Path("ADPCM.WAV") +
                          ": its samples are of a kind (WAV format 2, 16 bit) that the Windows "
                          "build does not read; it reads PCM and floating point"},
        {"EMPTY.WAV", "Cannot convert " + Path("EMPTY.WAV") + ": it holds no samples"},
        {"GAME.FLAC", "Cannot open " + Path("GAME.FLAC") +
                          ": it is no WAV file; the Windows build reads RAW recordings and WAV "
                          "files of PCM or floating point samples"},
        {"ZERO.WAV", "Cannot convert " + Path("ZERO.WAV") + ": the file is empty"},
        {"MISSING.WAV", "Cannot open " + Path("MISSING.WAV") + ": No such file or directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.Name), c.Refusal);
    EXPECT_EQ(RecordingWildcard(), "*.RAW;*.wav");
}

TEST_F(WindowsAudioTest, TheEncodersWavFilesAreTheirRawBehindAHeader) {
    WriteFileText(Path("GAME.TXT"), "10 PRINT\r\n");
    StepNames names;
    RecordingReport report;
    ASSERT_TRUE(EncodeTextFile(Path("GAME.TXT"), names, report));
    Bytes raw = ReadFileBytes(Path("GAME.RAW"));
    ASSERT_TRUE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, report,
                                 {Path("GAME.WAV"), 44100}));
    EXPECT_EQ(ReadFileBytes(Path("GAME.WAV")), Wave(1, 1, 44100, 2, raw));
    EXPECT_EQ(ReadAll("GAME.WAV", ChannelChoice::Strongest).size(), raw.size() / 2);

    RecordingReport refused;
    EXPECT_FALSE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, refused,
                                  {Path("GAME.FLAC"), 44100}));
    EXPECT_FALSE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, refused,
                                  {Path("G48.WAV"), 48000}));
    std::vector<std::string> failures;
    for (const std::string& line : refused.Lines()) {
        if (line.starts_with("|28|")) failures.push_back(line);
    }
    EXPECT_EQ(failures, (std::vector<std::string>{
                            "|28|■ Cannot write " + Path("GAME.FLAC") +
                                ": the Windows build writes RAW and WAV recordings, not FLAC",
                            "|28|■ Cannot write " + Path("G48.WAV") +
                                ": the Windows build has no resampler and writes 44100 Hz only"}));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"GAME.RAW", "GAME.TXT", "GAME.WAV"}));
}

}  // namespace
