// A Windows build made without the libraries reads WAV files through winmm and writes RAW
// and WAV at 44100 Hz only: what it refuses, in its own words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/recording_names.h"
#include "encode/encoders.h"
#include "wave_fixture.h"

namespace {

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
