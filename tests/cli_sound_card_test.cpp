// devices and play on a sound card of their own: a PulseAudio server with a null sink, its
// monitor recorded by parec beside the program, reached through ALSA's pulse plugin.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "cli_fixture.h"

namespace {

// Runs the command-line program against a private PulseAudio server, so that playing and listing
// devices need no sound hardware. SetUp starts the server in the test's own folder and TearDown
// stops it, once for each test. Sound played into the null sink comes out of its monitor, where a
// recorder can write it to a file for the program to read back.
class SoundCardTest : public CliFixture {
protected:
    void SetUp() override {
        CliFixture::SetUp();
        if (RunProcess("/bin/sh", {"-c", "command -v pulseaudio && command -v parec"}).ExitCode) {
            GTEST_SKIP() << "pulseaudio and parec (pulseaudio, pulseaudio-utils) are not "
                            "installed: the sound card is not tested";
        }
        std::filesystem::create_directory(Path("run"));
        // Child processes inherit these, so the server, pactl, parec and the program all meet at
        // the socket under run instead of at the user's own server.
        setenv("HOME", Dir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
        // The shell prints the server's process id, then polls up to 100 times, 0.1 s apart. If
        // the server never answers, the last pactl calls fail and give the exit code.
        const ProcessRun started = RunProcess(
            "/bin/sh",
            {"-c",
             "pulseaudio --daemonize=no --exit-idle-time=-1 -n "
             "--load=module-native-protocol-unix "
             "--load='module-null-sink sink_name=tape' >pulse.log 2>&1 & echo $!; "
             "for i in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done; "
             "pactl set-default-sink tape && pactl set-default-source tape.monitor"},
            Dir);
        // Taken before the assertion, so that TearDown can stop the server even when its setup
        // failed.
        Server = std::atoi(started.Out.c_str());
        ASSERT_EQ(started.ExitCode, 0) << started.Err << ReadFile("pulse.log");
    }
    void TearDown() override {
        if (Server > 0) kill(Server, SIGTERM);
        // Signal 0 only asks whether the process still exists. The wait ends after about 5 s; a
        // skipped test leaves Server at 0 and passes straight through.
        for (int i = 0; i < 50 && Server > 0 && kill(Server, 0) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        CliFixture::TearDown();
    }

    pid_t Server = 0;
};

TEST_F(SoundCardTest, DevicesListTheServersDefaults) {
    const ProcessRun run = Run({"devices"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("output default (default)\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("input default (default)\n"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Err, "");  // ALSA's probing does not show
}

TEST_F(SoundCardTest, AMissingDeviceFailsAtOnce) {
    WriteFile("HELLO.TXT", "10 PRINT 1\r\n");
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = Run({"play", "HELLO.TXT", "--device", "no such card"});
    // Before the tape's 13 seconds would have played.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("\"no such card\""), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("HELLO.RAW")));
}

TEST_F(SoundCardTest, APlayedTextIsRescuedExactly) {
    const std::string text = "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n";
    WriteFile("HELLO.TXT", text);
    const ProcessRun recorder = RunProcess(
        "/bin/sh",
        {"-c", "parec --format=s16le --rate=44100 --channels=1 -d tape.monitor >heard.RAW "
               "2>parec.log & echo $!"},
        Dir);
    const pid_t parec = std::atoi(recorder.Out.c_str());
    // Time for the recorder to connect, or the start of the tape would be lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const ProcessRun played = Run({"play", "HELLO.TXT"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(parec, SIGTERM);
    // parec may still be writing after the signal; rescue needs the finished file.
    for (int i = 0; i < 50 && kill(parec, 0) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Checked only now, so that a failed play does not leave the recorder running.
    ASSERT_EQ(played.ExitCode, 0) << played.Err;
    EXPECT_EQ(played.Out, "");
    EXPECT_FALSE(std::filesystem::exists(Path("HELLO.RAW")));  // nothing written beside it
    const ProcessRun rescued = Run({"rescue", "heard.RAW"});
    ASSERT_EQ(rescued.ExitCode, 0) << rescued.Out << rescued.Err;
    EXPECT_EQ(ReadFile("heard.RAW.files/01-HELLO.TXT"), text);
}

TEST_F(SoundCardTest, AnUnreadableFileFailsNamingIt) {
    const ProcessRun run = Run({"play", "missing.wav"});
    // 1 is a failed run; a bad command line would give 2.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Err.find("missing.wav"), std::string::npos) << run.Err;
}

}  // namespace
