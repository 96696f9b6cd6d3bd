// The corpus's recordings through sox: a call that fails, complains or hands back another
// length throws with sox's words instead of giving a recording; every call keeps its files
// apart from the others' (threads of one process here, processes alike) and leaves none.
#include "sox_run.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "rescue_conditions.h"
#include "test_support.h"

namespace {

using namespace rescue_corpus;

class SoxRunTest : public TempDirTest {};

TEST_F(SoxRunTest, ARecordingThatCannotBeMadeThrowsWithSoxsWords) {
    struct Case {
        const char* Name;
        std::vector<std::string> Effects;
        const char* Said;  // in the exception's text
    };
    const Case cases[] = {
        {"an effect sox does not know", {"nosucheffect"}, "sox FAIL"},
        {"shorter than the samples", {"trim", "0", "0.5"}, "samples, not"},
        {"longer than the samples", {"pad", "0", "0.5"}, "samples, not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Recording recording = Synthesize(NotesTape());
        try {
            Sox(recording, Dir, c.Effects);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Said), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Entries().empty()) << "files left behind";
    }
}

// A WAV file cut short reads with sox's warning and its exit status 0: the samples it hands
// back are not the file's.
TEST_F(SoxRunTest, AComplaintIsAFailure) {
    RunSox({"-n", "-r", "8000", "-b", "16", "-c", "1", Path("WHOLE.wav"), "synth", "1", "sine", "440"});
    Bytes wave = ReadFileBytes(Path("WHOLE.wav"));
    wave.resize(wave.size() / 2);
    WriteFileBytes(Path("CUT.wav"), wave);
    EXPECT_THROW(
        {
            try {
                RunSox({Path("CUT.wav"), "-t", "f32", Path("OUT.f32")});
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("Premature EOF"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
}

// Clipping is what a loud condition means: sox says so, and the recording stands.
TEST_F(SoxRunTest, ClippingIsNoComplaint) {
    Recording recording = Synthesize(NotesTape());
    const size_t samples = recording.Samples.size();
    Sox(recording, Dir, {"vol", "40"});
    EXPECT_EQ(recording.Samples.size(), samples);
    EXPECT_TRUE(Entries().empty()) << "files left behind";
}

// Calls at once in one directory: each gets its own recording back, at its own level.
TEST_F(SoxRunTest, CallsAtOnceKeepTheirFilesApart) {
    const Recording tape = Synthesize(NotesTape());
    const std::vector<double> levels{0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    std::vector<Recording> made(levels.size(), tape);
    std::vector<std::string> errors(levels.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < levels.size(); ++t) {
        threads.emplace_back([&, t] {
            try {
                Sox(made[t], Dir, {"vol", std::to_string(levels[t])});
            } catch (const std::exception& e) {
                errors[t] = e.what();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < levels.size(); ++t) {
        SCOPED_TRACE(levels[t]);
        EXPECT_EQ(errors[t], "");
        ASSERT_EQ(made[t].Samples.size(), tape.Samples.size());
        for (size_t i = 0; i < tape.Samples.size(); i += 997) {
            ASSERT_NEAR(made[t].Samples[i], levels[t] * tape.Samples[i], 1e-6) << "sample " << i;
        }
    }
    EXPECT_TRUE(Entries().empty()) << "files left behind";
}

}  // namespace
