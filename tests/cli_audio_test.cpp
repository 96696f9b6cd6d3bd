// tapirex-cli with sound files: encode -o and --rate, recode and decode --channel.
#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class CliAudioTest : public CliFixture {};

// A FLAC at 48000 Hz from encode, decoded again from the right channel of a stereo WAV
// that sox makes of it.
TEST_F(CliAudioTest, EncodeToFlacAndDecodeOneChannel) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "10 PRINT \"HELLO\"\r\n";
    WriteFile("SOURCE.TXT", text);
    ProcessRun encode = Run({"encode", "SOURCE.TXT", "-o", "TAPE.flac", "--rate", "48000"});
    ASSERT_EQ(encode.ExitCode, 0) << encode.Err;
    Lines lines = LinesOf(encode.Out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "■ Convert source to MSX tape textfile TAPE.flac");
    EXPECT_EQ(lines[3], "■ Sample rate: 48000 Hz");
    EXPECT_EQ(Entries(), (Lines{"SOURCE.TXT", "TAPE.flac"}));

    if (RunProcess("sox", {"--version"}).ExitCode != 0) GTEST_SKIP() << "sox is not installed";
    ProcessRun sox = RunProcess("sox", {"-R", "-D", "TAPE.flac", "-c", "2", "TAPE.wav", "remix", "0", "1"}, Dir);
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    for (const char* channel : {"left", "right"}) {
        SCOPED_TRACE(channel);
        ProcessRun decode = Run({"decode", "TAPE.wav", "--channel", channel});
        lines = LinesOf(decode.Out);
        ASSERT_GE(lines.size(), 4u) << decode.Out;
        EXPECT_EQ(lines[2], "■ Reading WAV, 48000 Hz, 16 bit, 2 channels");
        EXPECT_EQ(lines[3], std::string("■ Channel: ") + channel + ", as chosen");
        // The left channel is silent.
        EXPECT_EQ(decode.ExitCode, channel == std::string("left") ? 1 : 0) << decode.Err;
    }
    EXPECT_EQ(ReadFile("TAPE.TXT"), text);
}

// libmpg123 prints a line for each damage it meets in an MP3; none of it reaches stderr, where
// only the program's own words (and its progress bar) go, and the step warns of it once.
TEST_F(CliAudioTest, ADamagedMp3IsOneWarningAndNothingOfTheLibrary) {
    if (RunProcess("sox", {"--version"}).ExitCode != 0) GTEST_SKIP() << "sox is not installed";
    WriteFile("GAME.COM", std::string(2000, 'g'));
    ASSERT_EQ(Run({"encode", "GAME.COM", "-o", "GAME.wav"}).ExitCode, 0);
    ProcessRun sox = RunProcess("sox", {"-R", "-D", "GAME.wav", "GAME.mp3"}, Dir);
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    // A stretch of bytes in its middle that is no MP3 frame.
    std::string mp3 = ReadFile("GAME.mp3");
    for (size_t i = 0; i < 3000; ++i) mp3[mp3.size() / 3 + i] = char((i * 37 + 11) % 256);
    WriteFile("BAD.mp3", mp3);

    const std::string warning =
        "■ The MPEG decoder reported 4 problems in BAD.mp3, the first: Giving up resync after";
    struct Case {
        Lines args;
        int exitCode;
        std::string err;  // what stderr holds, or its start
    };
    const Case cases[] = {
        {{"recode", "BAD.mp3"}, 0, ""},
        {{"rescue", "BAD.mp3"}, 1, "tapirex-cli: Cannot rescue BAD.mp3: no file on it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exitCode);
        EXPECT_TRUE(run.Err.starts_with(c.err) && run.Err.find('[') == std::string::npos)
            << run.Err;
        Lines lines = LinesOf(run.Out);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.starts_with(warning); }),
                  1)
            << run.Out;
    }
    // On a terminal the progress bar still shows between the library's calls.
    ProcessRun shown = RunOnTerminal({"recode", "BAD.mp3"});
    EXPECT_EQ(shown.ExitCode, 0);
    EXPECT_NE(shown.Err.find("Recode audio file "), std::string::npos) << shown.Err;
    EXPECT_EQ(shown.Err.find("libmpg123"), std::string::npos) << shown.Err;
    EXPECT_EQ(shown.Err.find("Note:"), std::string::npos) << shown.Err;
}

TEST_F(CliAudioTest, BadOptionsAreUsageErrors) {
    WriteFile("x.txt", "HELLO");
    WriteFile("x.wav", "not a sound");
    const std::pair<Lines, const char*> cases[] = {
        {{"encode", "x.txt", "-o", "x.mp3"}, "cannot tell the format of x.mp3"},
        {{"encode", "x.txt", "-o"}, "option -o needs a value"},
        {{"encode", "x.txt", "--rate", "48000"}, "--rate is for a .wav or .flac output"},
        {{"encode", "x.txt", "-o", "y.RAW", "--rate", "22050"}, "--rate is for a .wav or .flac"},
        {{"encode", "x.txt", "-o", "y.wav", "--rate", "4000"}, "from 8000 to 192000 Hz, not 4000"},
        {{"encode", "x.txt", "-o", "y.wav", "--rate", "192001"}, "not 192001"},
        {{"encode", "x.txt", "-o", "y.wav", "--rate", "48k"}, "not 48k"},
        {{"recode", "x.wav", "--channel", "middle"}, "unknown --channel middle (left, right or mix)"},
        {{"decode", "x.wav", "--channel", "LEFT"}, "unknown --channel LEFT"},
        {{"phase1", "x.wav", "--channel", "left"}, "unknown option --channel"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Entries(), (Lines{"x.txt", "x.wav"}));

    // The rate that a RAW recording has anyway is no error.
    ProcessRun raw = Run({"encode", "--quiet", "x.txt", "--rate", "44100"});
    EXPECT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_EQ(Entries(), (Lines{"x.RAW", "x.txt", "x.wav"}));

    // The failure line of a file the library cannot read.
    ProcessRun notSound = Run({"recode", "x.wav"});
    EXPECT_EQ(notSound.ExitCode, 1);
    EXPECT_EQ(notSound.Err, "tapirex-cli: Cannot open x.wav: Format not recognised\n");
}

TEST_F(CliAudioTest, HelpNamesTheNewOptions) {
    const std::pair<const char*, const char*> cases[] = {
        {"encode", "-o OUTPUT"}, {"encode", "--rate N"}, {"recode", "--channel left|right|mix"},
        {"decode", "--channel left|right|mix"}};
    for (const auto& [command, option] : cases) {
        ProcessRun run = Run({command, "--help"});
        EXPECT_EQ(run.ExitCode, 0);
        // The usage, which may take two lines to fit 80 columns.
        const std::string usage = run.Out.substr(0, run.Out.find("\n", run.Out.find("\n") + 1));
        EXPECT_NE(usage.find(option), std::string::npos) << run.Out;
    }
}

}  // namespace
