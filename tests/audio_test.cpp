// Recordings as users have them: the encoders' recordings turned by sox into other formats,
// rates, sample types and channels, then read back by Raw recode and the decoding chain;
// the refusals of what cannot be read; and the WAV and FLAC files the encoders write, read
// back by sox and by the decoder.
#include "audio/recording_source.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <map>

#include "audio/recording_names.h"
#include "audio/samples.h"
#include "audio/wave_header.h"
#include "core/names.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
#include "file_failures.h"
#include "process_runner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;
using Args = std::vector<std::string>;

const std::string kBullet = "|31|■ ";
const std::string kWarning = "|30|■ ";
const std::string kFailure = "|28|■ ";

// sox's options for a headerless recording of the program's own kind.
Args RawInput(const std::string& name) {
    return {"-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "1", name};
}

Args operator+(Args first, const Args& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A text without the end-of-text byte, in two blocks of the tape.
Bytes TextBytes(size_t size) {
    Bytes text = PatternBytes(size);
    for (uint8_t& byte : text) byte = static_cast<uint8_t>(' ' + byte % 90);
    return text;
}

class AudioTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        static const bool haveSox = RunProcess("sox", {"--version"}).ExitCode == 0;
        if (!haveSox) GTEST_SKIP() << "sox is not installed (scripts/install-deps brings it)";
    }

    // sox in the scratch directory, repeatable (-R) and without dither (-D): the silence of
    // a gap stays silence, as the decoding chain wants it.
    void Sox(Args args) const {
        args.insert(args.begin(), {"-R", "-D"});
        ProcessRun run = RunProcess("sox", args, Dir);
        ASSERT_EQ(run.ExitCode, 0) << testing::PrintToString(args) << "\n" << run.Err;
    }

    // `source` as NAME.TXT, and its recording by the text encoder as NAME.RAW.
    void Record(const std::string& base, const Bytes& source) {
        WriteFileBytes(Path(base + ".TXT"), source);
        StepNames names;
        RecordingReport report;
        ASSERT_TRUE(EncodeTextFile(Path(base + ".TXT"), names, report));
        fs::remove(Path(base + ".TXT"));
    }

    // The four decoding steps on `recording`; the file they extracted, empty when none.
    Bytes Decode(const std::string& recording, ChannelChoice channel = ChannelChoice::Strongest) {
        Names = {};
        Names.FileName = Path(recording);
        Report = {};
        if (!RawRecodeWithChannel(Names, Report, channel) || !Phase1Decode(Names, Report) ||
            !Phase2Decode(Names, Report) ||
            CasDecode(Names, Report, "Decode > Rescue tape").Outcome != CasOutcome::Extracted) {
            return {};
        }
        Bytes extracted = ReadFileBytes(Names.CasName);
        for (const std::string& name :
             {Names.MsrName, Names.Tx1Name, Names.Tx2Name, Names.CasName}) {
            fs::remove(name);
        }
        return extracted;
    }

    // Raw recode alone; the MSR file it wrote, empty after a failure.
    Bytes Recode(const std::string& recording, ChannelChoice channel = ChannelChoice::Strongest) {
        Names = {};
        Names.FileName = Path(recording);
        Report = {};
        if (!RawRecodeWithChannel(Names, Report, channel)) return {};
        return ReadFileBytes(Names.MsrName);
    }

    // The line that starts with `start`, after the bullet or the warning marker.
    std::string LineStarting(const std::string& start) const {
        for (const std::string& line : Report.Lines()) {
            if (line.starts_with(kBullet + start) || line.starts_with(kWarning + start)) {
                return line.substr(kBullet.size());
            }
        }
        return {};
    }

    StepNames Names;
    RecordingReport Report;
};

// ---- reading ----

// Every kind of file, sample type and rate the reader takes, made from one recording by
// sox, decodes to the text it was made of. The lossy codecs at their best quality: a codec
// that smears noise into the silence of a gap makes bits there that the chain takes for a
// start bit.
TEST_F(AudioTest, EveryFormatAndRateDecodesToTheSource) {
    const Bytes text = TextBytes(300);
    Record("TAPE", text);
    struct Case {
        const char* Output;
        Args Options;
        const char* Format;  // as the log names it
    };
    const Case cases[] = {
        {"A.wav", {"-b", "16"}, "WAV, 44100 Hz, 16 bit, 1 channel"},
        {"B.wav", {"-b", "8", "-r", "22050"}, "WAV, 22050 Hz, 8 bit, 1 channel"},
        {"C.wav", {"-b", "24", "-r", "48000", "-c", "2"}, "WAV, 48000 Hz, 24 bit, 2 channels"},
        {"D.wav", {"-e", "signed", "-b", "32", "-r", "192000"}, "WAV, 192000 Hz, 32 bit, 1 channel"},
        {"E.wav", {"-e", "floating-point", "-b", "32", "-r", "96000", "-c", "2"},
         "WAV, 96000 Hz, 32 bit float, 2 channels"},
        {"F.wav", {"-e", "floating-point", "-b", "64"}, "WAV, 44100 Hz, 64 bit float, 1 channel"},
        {"G.flac", {"-b", "16", "-r", "8000"}, "FLAC, 8000 Hz, 16 bit, 1 channel"},
        {"H.flac", {"-b", "24", "-r", "96000", "-c", "2"}, "FLAC, 96000 Hz, 24 bit, 2 channels"},
        {"I.aiff", {"-b", "16", "-r", "11025"}, "AIFF, 11025 Hz, 16 bit, 1 channel"},
        {"J.ogg", {"-C", "10"}, "OGG, 44100 Hz, Vorbis, 1 channel"},
        {"K.ogg", {"-C", "10", "-r", "48000", "-c", "2"}, "OGG, 48000 Hz, Vorbis, 2 channels"},
        {"L.mp3", {"-C", "320", "-r", "48000"}, "MPEG, 48000 Hz, MPEG Layer III, 1 channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Output);
        Sox(RawInput("TAPE.RAW") + c.Options + Args{c.Output});
        EXPECT_EQ(Decode(c.Output), text);
        EXPECT_EQ(LineStarting("Reading "), std::string("Reading ") + c.Format);
        EXPECT_EQ(Names.MsrName, DerivedName(Path(c.Output), "MSR"));
        fs::remove(Path(c.Output));
    }
}

// The same samples in another container give the MSR of the RAW byte for byte: a 16-bit
// mono WAV or FLAC at 44100 Hz holds them as they are, 24 bit and float hold them exactly,
// and a silent second channel leaves the first.
TEST_F(AudioTest, TheSameSamplesGiveTheMsrOfTheRaw) {
    WriteFileBytes(Path("X.RAW"), PatternBytes(300000));
    const Bytes expected = Recode("X.RAW");
    ASSERT_EQ(expected.size(), 300000u);
    struct Case {
        const char* Output;
        Args Options;
        Args Effects;
    };
    const Case cases[] = {
        {"Y.wav", {"-b", "16"}, {}},
        {"Y.flac", {"-b", "16"}, {}},
        {"Y.aiff", {"-b", "16"}, {}},
        {"Y24.wav", {"-b", "24"}, {}},  // WAVE_FORMAT_EXTENSIBLE
        {"YF.wav", {"-e", "floating-point", "-b", "32"}, {}},
        {"YS.wav", {"-b", "16", "-c", "2"}, {"remix", "1", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Output);
        Sox(RawInput("X.RAW") + c.Options + Args{c.Output} + c.Effects);
        EXPECT_EQ(Recode(c.Output), expected);
    }
}

// An audio file's recode says what it read and which channel it took, once the file is
// open; a RAW recording gives the lines it always gave.
TEST_F(AudioTest, RecodeLogOfAnAudioFile) {
    WriteFileBytes(Path("X.RAW"), PatternBytes(1000));
    Sox(RawInput("X.RAW") + Args{"X.wav"});
    ASSERT_EQ(Recode("X.wav").size(), 1000u);
    EXPECT_EQ(Report.Events, (Lines{
        "line:" + kBullet + "Open file " + Path("X.wav") + " for recode",
        "line:" + kBullet + "Write to " + Path("X.MSR"),
        "begin:Recode audio file",
        "line:" + kBullet + "Reading WAV, 44100 Hz, 16 bit, 1 channel",
        "line:" + kBullet + "Channel: mono, the only one",
        "value:100",
        "end",
        "line:" + kBullet + "You can rename *.MSR file to *.RAW file for writing to cassette",
    }));
    ASSERT_EQ(Recode("X.RAW").size(), 1000u);
    EXPECT_EQ(Report.Lines(), (Lines{
        kBullet + "Open file " + Path("X.RAW") + " for recode",
        kBullet + "Write to " + Path("X.MSR"),
        kBullet + "You can rename *.MSR file to *.RAW file for writing to cassette",
    }));
    // Only .RAW, in any letter case, is headerless.
    fs::rename(Path("X.RAW"), Path("x.raw"));
    EXPECT_EQ(Recode("x.raw").size(), 1000u);
    EXPECT_EQ(LineStarting("Reading "), "");
    EXPECT_TRUE(IsRawRecordingName("/a.b/TAPE.Raw"));
    EXPECT_FALSE(IsRawRecordingName("/tapes.raw/TAPE"));
    EXPECT_FALSE(IsRawRecordingName("TAPE.RAW.wav"));
}

// By default the channel with the stronger tape signal, measured in the band of the two
// tones: the white noise on the other channel is louder across the whole band, but not
// there. --channel takes the one asked for, or the average.
TEST_F(AudioTest, ChannelChoice) {
    const Bytes text = TextBytes(300);
    Record("TAPE", text);
    const size_t samples = fs::file_size(Path("TAPE.RAW")) / 2;
    Sox({"-n", "-r", "44100", "-b", "16", "-c", "1", "NOISE.wav", "synth",
         std::to_string(samples) + "s", "whitenoise", "vol", "0.4"});
    Sox(RawInput("TAPE.RAW") + Args{"TAPE.wav"});
    Sox({"-M", "TAPE.wav", "NOISE.wav", "TAPE-NOISE.wav"});
    Sox({"-M", "NOISE.wav", "TAPE.wav", "NOISE-TAPE.wav"});
    Sox(RawInput("TAPE.RAW") + Args{"-c", "2", "TAPE-SILENCE.wav", "remix", "1", "0"});
    Sox(RawInput("TAPE.RAW") + Args{"-c", "2", "SILENCE-TAPE.wav", "remix", "0", "1"});
    Sox(RawInput("TAPE.RAW") + Args{"-c", "3", "THREE.wav", "remix", "0", "0", "1"});

    const std::string measured = "the stronger tape signal at 1-3 kHz (";
    struct Case {
        const char* Recording;
        ChannelChoice Channel;
        std::string Line;  // the start of the channel line
        bool Decodes;
    };
    const Case cases[] = {
        {"TAPE-NOISE.wav", ChannelChoice::Strongest, "Channel: left, " + measured + "left -", true},
        {"NOISE-TAPE.wav", ChannelChoice::Strongest, "Channel: right, " + measured + "left -", true},
        {"TAPE-SILENCE.wav", ChannelChoice::Strongest, "Channel: left, " + measured, true},
        {"SILENCE-TAPE.wav", ChannelChoice::Strongest,
         "Channel: right, " + measured + "left silent, right -", true},
        {"THREE.wav", ChannelChoice::Strongest,
         "Channel: channel 3, the strongest tape signal at 1-3 kHz (left silent, right silent, "
         "channel 3 -",
         true},
        {"TAPE-NOISE.wav", ChannelChoice::Left, "Channel: left, as chosen", true},
        {"TAPE-NOISE.wav", ChannelChoice::Right, "Channel: right, as chosen", false},
        {"NOISE-TAPE.wav", ChannelChoice::Right, "Channel: right, as chosen", true},
        {"SILENCE-TAPE.wav", ChannelChoice::Left, "Channel: left, as chosen", false},
        // Half the level, the same signs.
        {"SILENCE-TAPE.wav", ChannelChoice::Mix, "Channel: mix of the 2 channels, as chosen", true},
        {"THREE.wav", ChannelChoice::Mix, "Channel: mix of the 3 channels, as chosen", true},
        {"TAPE.wav", ChannelChoice::Right, "Channel: mono, the only one", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Recording) + ", " + c.Line);
        Bytes decoded = Decode(c.Recording, c.Channel);
        EXPECT_EQ(decoded == text, c.Decodes);
        std::string line = LineStarting("Channel: ");
        EXPECT_TRUE(line.starts_with(c.Line)) << line;
    }
    EXPECT_EQ(Recode("TAPE-SILENCE.wav", ChannelChoice::Left), Recode("TAPE.RAW"));
}

// A file the library cannot read, or that holds nothing to read, is refused with one
// failure line after the progress display, and nothing is written.
TEST_F(AudioTest, Refusals) {
    WriteFileText(Path("TEXT.wav"), "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n");
    WriteFileText(Path("EMPTY.flac"), "");
    WriteFileBytes(Path("X.RAW"), PatternBytes(20000));
    Sox(RawInput("X.RAW") + Args{"NOTHING.wav", "trim", "0", "0"});
    Sox(RawInput("X.RAW") + Args{"-r", "4000", "SLOW.wav"});
    Sox(RawInput("X.RAW") + Args{"-r", "384000", "FAST.flac"});
    fs::create_directory(Path("FOLDER.wav"));
    ASSERT_EQ(mkfifo(Path("PIPE.wav").c_str(), 0600), 0);
    fs::remove(Path("X.RAW"));
    const std::pair<const char*, std::string> cases[] = {
        {"TEXT.wav", "Cannot open " + Path("TEXT.wav") + ": Format not recognised"},
        {"EMPTY.flac", "Cannot convert " + Path("EMPTY.flac") + ": the file is empty"},
        {"NOTHING.wav", "Cannot convert " + Path("NOTHING.wav") + ": it holds no samples"},
        {"SLOW.wav", "Cannot convert " + Path("SLOW.wav") +
                         ": its sample rate of 4000 Hz is outside 8000 to 192000 Hz"},
        {"FAST.flac", "Cannot convert " + Path("FAST.flac") +
                          ": its sample rate of 384000 Hz is outside 8000 to 192000 Hz"},
        {"MISSING.wav", "Cannot open " + Path("MISSING.wav") + ": No such file or directory"},
        {"FOLDER.wav", "Cannot open " + Path("FOLDER.wav") + ": Is a directory"},
        {"PIPE.wav", "Cannot open " + Path("PIPE.wav") + ": it is not a regular file"},
    };
    const auto before = DirEntries(Dir);
    for (const auto& [recording, failure] : cases) {
        SCOPED_TRACE(recording);
        EXPECT_TRUE(Recode(recording).empty());
        ASSERT_GE(Report.Events.size(), 2u);
        EXPECT_EQ(Lines(Report.Events.end() - 2, Report.Events.end()),
                  (Lines{"end", "line:" + kFailure + failure}));
        EXPECT_EQ(LineStarting("Reading "), "");
    }
    EXPECT_EQ(DirEntries(Dir), before);
}

// A file cut short in its data is read as far as it goes, with a warning: a WAV whose
// header promises more than the file holds, and a FLAC stream that breaks off.
TEST_F(AudioTest, CutShortIsReadAsFarAsItGoes) {
    const Bytes samples = PatternBytes(200000);
    WriteFileBytes(Path("X.RAW"), samples);
    const Bytes msr = Recode("X.RAW");
    Sox(RawInput("X.RAW") + Args{"-b", "16", "WHOLE.wav"});
    Sox(RawInput("X.RAW") + Args{"-b", "16", "WHOLE.flac"});
    Bytes wav = ReadFileBytes(Path("WHOLE.wav"));
    ASSERT_EQ(wav.size(), 44 + samples.size());  // the plain 44-byte header, then the samples
    wav.resize(44 + 100000);
    WriteFileBytes(Path("CUT.wav"), wav);
    Bytes flac = ReadFileBytes(Path("WHOLE.flac"));
    flac.resize(flac.size() / 2);
    WriteFileBytes(Path("CUT.flac"), flac);

    EXPECT_EQ(Recode("CUT.wav"), Bytes(msr.begin(), msr.begin() + 100000));
    EXPECT_EQ(LineStarting("Cut short"), "Cut short, read as far as it goes: " + Path("CUT.wav"));
    EXPECT_TRUE(Report.Lines().back().starts_with(kBullet + "You can rename"));

    Bytes fromFlac = Recode("CUT.flac");
    EXPECT_GT(fromFlac.size(), 0u);
    EXPECT_LT(fromFlac.size(), msr.size());
    EXPECT_TRUE(std::equal(fromFlac.begin(), fromFlac.end(), msr.begin()));
    EXPECT_EQ(LineStarting("Cut short"), "Cut short, read as far as it goes: " + Path("CUT.flac"));

    for (const char* whole : {"WHOLE.wav", "WHOLE.flac"}) {
        EXPECT_EQ(Recode(whole), msr) << whole;
        EXPECT_EQ(LineStarting("Cut short"), "") << whole;
    }
}

// ---- writing ----

// The encoders' WAV and FLAC: at 44100 Hz sox reads back the RAW's very samples; at other
// rates sox sees the rate and the length, and the decoder reads the text back.
TEST_F(AudioTest, EncodedWavAndFlacReadBack) {
    const Bytes text = TextBytes(300);
    WriteFileBytes(Path("SOURCE.TXT"), text);
    StepNames names;
    RecordingReport report;
    // The tape name comes from the recording's name, so all of them are GAME.
    ASSERT_TRUE(RunEncoderOfKind(EncoderKind::Text, Path("SOURCE.TXT"), names, report,
                                 {Path("GAME.RAW")}));
    const Bytes raw = ReadFileBytes(Path("GAME.RAW"));
    const double seconds = double(raw.size() / 2) / 44100;

    struct Case {
        const char* Output;
        int Rate;
    };
    const Case cases[] = {{"GAME.wav", 44100}, {"GAME.flac", 44100}, {"GAME.WAV", 48000},
                          {"GAME.FLAC", 22050}, {"GAME.Wav", 96000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Output);
        names = {};
        report = {};
        ASSERT_TRUE(RunEncoderOfKind(EncoderKind::Text, Path("SOURCE.TXT"), names, report,
                                     {Path(c.Output), c.Rate}));
        EXPECT_EQ(names.MsrName, Path(c.Output));
        Lines lines = report.Lines();
        EXPECT_EQ(lines[1], kBullet + "Convert source to MSX tape textfile " + Path(c.Output));
        EXPECT_EQ(lines[3], kBullet + "Sample rate: " + std::to_string(c.Rate) + " Hz");

        ProcessRun info = RunProcess("soxi", {Path(c.Output)});
        EXPECT_NE(info.Out.find("Channels       : 1\n"), std::string::npos) << info.Out;
        EXPECT_NE(info.Out.find("Sample Rate    : " + std::to_string(c.Rate) + "\n"),
                  std::string::npos) << info.Out;
        EXPECT_NE(info.Out.find("Precision      : 16-bit\n"), std::string::npos) << info.Out;
        ProcessRun length = RunProcess("soxi", {"-D", Path(c.Output)});
        EXPECT_NEAR(std::stod(length.Out), seconds, 0.001) << length.Out;
        if (c.Rate == 44100) {
            Sox({c.Output, "-t", "raw", "-e", "signed", "-b", "16", "BACK.RAW"});
            EXPECT_EQ(ReadFileBytes(Path("BACK.RAW")), raw);
        }
        EXPECT_EQ(Decode(c.Output), text);
    }
    // A 16-bit mono WAV at 44100 Hz is the RAW behind the plain 44-byte header.
    Bytes wav = ReadFileBytes(Path("GAME.wav"));
    ASSERT_EQ(wav.size(), 44 + raw.size());
    EXPECT_EQ(Bytes(wav.begin() + 44, wav.end()), raw);
}

// The RF64 header that a WAV of more than 4 GiB gets is one that sox and libsndfile read:
// laid out here before a small recording, it gives that recording's length and samples.
TEST_F(AudioTest, AnRf64HeaderIsReadAsItsSizesSay) {
    const Bytes samples = PatternBytes(88200);
    WriteFileBytes(Path("X.RAW"), samples);
    Bytes wave = WaveHeader(WaveLayout::Rf64, samples.size(), 44100);
    wave.insert(wave.end(), samples.begin(), samples.end());
    WriteFileBytes(Path("X.wav"), wave);
    ProcessRun length = RunProcess("soxi", {"-D", Path("X.wav")});
    ASSERT_EQ(length.ExitCode, 0) << length.Err;
    EXPECT_NEAR(std::stod(length.Out), 1.0, 0.001) << length.Out;
    EXPECT_EQ(Recode("X.wav"), Recode("X.RAW"));
}

// A WAV or FLAC replaces its target only when it is complete: a failed write leaves the
// older file and no temporary; the library's own writes fail like the encoder's.
TEST_F(AudioTest, EncodedFileReplacesItsTargetOnlyWhenComplete) {
    WriteFileBytes(Path("GAME.TXT"), TextBytes(300));
    for (const char* output : {"OLD.wav", "OLD.flac"}) {
        SCOPED_TRACE(output);
        WriteFileText(Path(output), "older recording");
        StepNames names;
        RecordingReport report;
        {
            FileSizeLimit limit(100000);
            EXPECT_FALSE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, report,
                                          {Path(output), 48000}));
        }
        EXPECT_EQ(report.Lines().back(), kFailure + "Cannot write " + Path(output) + ": File too large");
        EXPECT_EQ(ReadFileText(Path(output)), "older recording");
        EXPECT_EQ(DirEntries(Dir), (std::set<std::string>{"GAME.TXT", output}));

        report = {};
        ASSERT_TRUE(RunEncoderOfKind(EncoderKind::Text, Path("GAME.TXT"), names, report,
                                     {Path(output), 44100}));
        EXPECT_GT(fs::file_size(Path(output)), 100000u);
        fs::remove(Path(output));
    }
}

// As a sound tool rounds: to the nearest 16-bit value, a half upwards, clipped.
TEST(SamplesTest, RoundingToSixteenBits) {
    const std::pair<float, int16_t> cases[] = {
        {0, 0},           {100.4f, 100},  {100.5f, 101},        {100.6f, 101},
        {-100.4f, -100},  {-100.5f, -100}, {-100.6f, -101},      {0.5f, 1},
        {-0.5f, 0},       {32767, 32767}, {32767.4f, 32767},    {40000, 32767},
        {-32768, -32768}, {-40000, -32768}, {1e30f, 32767},       {-1e30f, -32768},
    };
    for (auto [scaled, expected] : cases) {
        EXPECT_EQ(ToSample16(scaled / 32768), expected) << scaled;
    }
    EXPECT_EQ(ToSample16(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(ToSample16(std::numeric_limits<float>::infinity()), 32767);
    EXPECT_EQ(ToSample16(-std::numeric_limits<float>::infinity()), -32768);
}

TEST(RecordingNamesTest, FormatsByExtension) {
    EXPECT_EQ(RecordingFormatOfName("A.RAW"), RecordingFormat::Raw);
    EXPECT_EQ(RecordingFormatOfName("a.raw"), RecordingFormat::Raw);
    EXPECT_EQ(RecordingFormatOfName("a.Wav"), RecordingFormat::Wav);
    EXPECT_EQ(RecordingFormatOfName("dir.wav/a.flac"), RecordingFormat::Flac);
    EXPECT_EQ(RecordingFormatOfName("a.mp3"), std::nullopt);
    EXPECT_EQ(RecordingFormatOfName("a.wav/tape"), std::nullopt);
    EXPECT_EQ(RecordingWildcard(), "*.RAW;*.wav;*.flac;*.aiff;*.ogg;*.mp3");
}

}  // namespace
