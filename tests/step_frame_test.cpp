/*
 * Runs a step's work inside RunStepFrame and checks the result, the display's events and the
 * folder afterwards. The failing work first begins an OutputFile over an existing file, so each
 * exception meets a half-written output. RecordingReport keeps begin, end and log lines in one
 * list, which lets the tests check their order as well as their text.
 */
#include "core/step_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/log_lines.h"
#include "test_support.h"

namespace {

class StepFrameTest : public TempDirTest {};

// Whatever the work throws ends the step with one failure line after the display has
// closed, and the output it had begun goes with its temporary; an older file stays.
TEST_F(StepFrameTest, EveryExceptionFailsTheStepAndRemovesItsOutput) {
    struct Case {
        std::string name;
        std::function<void()> raise;
        std::string failure;
    };
    // The length error comes from asking reserve for more than max_size; its text belongs to the
    // library, so the expected line stops after the colon. The thrown 42 is no std::exception and
    // has no what() to quote.
    const std::vector<Case> cases = {
        {"step failure", [] { throw StepFailure{"Cannot convert GAME.TX2: it is odd"}; },
         "Cannot convert GAME.TX2: it is odd"},
        {"file error", [] { ThrowFileFailure("write", "GAME.CAS", "the disk is full"); },
         "Cannot write GAME.CAS: the disk is full"},
        {"out of memory", [] { throw std::bad_alloc(); }, "Phase 2 decode stopped: out of memory"},
        {"length error", [] { std::vector<int>().reserve(size_t(-1)); },
         "Phase 2 decode stopped: "},
        {"library's exception", [] { throw std::runtime_error("the decoder lost its state"); },
         "Phase 2 decode stopped: the decoder lost its state"},
        {"anything else", [] { throw 42; }, "Phase 2 decode stopped by an unexpected error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Path("GAME.TX2");
        WriteFileText(target, "old");
        RecordingReport report;
        bool done = RunStepFrame("Phase 2 decode", report, [&] {
            OutputFile output(target);
            output.Write("partial", 7);
            c.raise();
            // Not reached in any case, since raise() throws first; that is why the old content
            // must survive.
            output.Commit();
        });
        EXPECT_FALSE(done);
        ASSERT_EQ(report.Events.size(), 3u);
        EXPECT_EQ(report.Events[0], "begin:Phase 2 decode");
        EXPECT_EQ(report.Events[1], "end");
        // A library's what() is its own; only its start is this program's.
        EXPECT_TRUE(report.Events[2].starts_with("line:" + FailureLine(c.failure)))
            << report.Events[2];
        // The target alone may remain: a second entry would be the temporary left behind.
        EXPECT_EQ(Entries(), std::vector<std::string>{"GAME.TX2"});
        EXPECT_EQ(ReadFileText(target), "old");
    }
}

TEST_F(StepFrameTest, WorkThatEndsLogsNothing) {
    RecordingReport report;
    EXPECT_TRUE(RunStepFrame("Raw recode", report, [] {}));
    EXPECT_EQ(report.Events, (std::vector<std::string>{"begin:Raw recode", "end"}));
}

}  // namespace
