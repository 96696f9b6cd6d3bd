/*
 * Checks how positions in a file become percentages and how those reach a StepReport.
 * ProgressMeter's two static functions are tested first, as inverse views of the same rounding,
 * then the meter that passes on changed percentages, then ProgressDisplay's pairing of Begin with
 * End. A Recorder stands in for the display, so every expectation is a plain list of calls or
 * values.
 */
#include "core/step_report.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Keeps every call, as a line of text.
struct Recorder : StepReport {
    std::vector<std::string> Calls;
    // The percentages alone, so that the meter tests compare numbers without the other calls.
    std::vector<int> Values;

    void AddLine(std::string_view text) override { Calls.push_back("line " + std::string(text)); }
    void Begin(std::string_view caption) override { Calls.push_back("begin " + std::string(caption)); }
    void SetValue(int percent) override {
        Calls.push_back("value " + std::to_string(percent));
        Values.push_back(percent);
    }
    void End() override { Calls.push_back("end"); }
};

std::vector<int> ZeroToHundred() {
    std::vector<int> all;
    for (int p = 0; p <= 100; ++p) all.push_back(p);
    return all;
}

TEST(StepReport, PercentIsTruncatedAndFullAtTheEnd) {
    struct Case { uint64_t position; uint64_t size; int percent; };
    // Truncation shows at 6 of 7: 600 / 7 is 85.7 and gives 85. A position past the end and an
    // empty size both count as 100.
    const Case cases[] = {
        {0, 1000, 0},   {9, 1000, 0},    {10, 1000, 1},   {999, 1000, 99}, {1000, 1000, 100},
        {0, 7, 0},      {1, 7, 14},      {4, 7, 57},      {6, 7, 85},      {7, 7, 100},
        {1, 1, 100},    {8, 7, 100},     {0, 0, 100},
        // Sizes above 4 GiB: position * 100 needs the full 64 bits.
        {4999999999, 5000000000, 99},    {4294967296, 5000000000, 85},
        {UINT64_MAX / 100, UINT64_MAX / 100 + 1, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressMeter::Percent(c.position, c.size), c.percent)
            << c.position << " of " << c.size;
    }
}

// PositionAbove(p) is the first position of a higher percentage: one before it still
// shows p, it shows more than p.
TEST(StepReport, PositionAboveIsTheExactThreshold) {
    for (uint64_t size : {uint64_t{1}, uint64_t{7}, uint64_t{100}, uint64_t{1000},
                          uint64_t{5000000000}, uint64_t{4294967297}, uint64_t{1} << 50}) {
        // Stops at 99, as no position shows more than 100. For size 7 and 14 percent the threshold
        // is 2: position 1 shows 14, position 2 shows 28.
        for (int percent = 0; percent < 100; ++percent) {
            uint64_t above = ProgressMeter::PositionAbove(percent, size);
            // Zero would make above - 1 wrap round to the largest uint64_t.
            ASSERT_GT(above, 0u);
            EXPECT_LE(ProgressMeter::Percent(above - 1, size), percent)
                << size << " at " << percent;
            EXPECT_GT(ProgressMeter::Percent(above, size), percent) << size << " at " << percent;
        }
    }
}

TEST(StepReport, MeterReportsEachPercentageOnceAndInOrder) {
    struct Case { uint64_t size; std::vector<int> values; };
    const Case cases[] = {
        {1000, ZeroToHundred()},
        {7, {0, 14, 28, 42, 57, 71, 85, 100}},
        {1, {0, 100}},
    };
    for (const Case& c : cases) {
        Recorder report;
        ProgressMeter meter(report, c.size);
        // Visits every position, so with size 1000 ten neighbours share a percentage and 1001
        // updates must give just 101 values.
        for (uint64_t position = 0; position <= c.size; ++position) meter.Update(position);
        meter.Update(c.size);  // the end again changes nothing
        EXPECT_EQ(report.Values, c.values) << "size " << c.size;
    }
}

TEST(StepReport, MeterSkipsThePercentagesItJumpsOver) {
    Recorder report;
    ProgressMeter meter(report, 1000);
    // 5 and 9 both show 0, and 500 and 501 both show 50, so six updates leave four values.
    for (uint64_t position : {5u, 9u, 500u, 501u, 999u, 1000u}) meter.Update(position);
    EXPECT_EQ(report.Values, (std::vector<int>{0, 50, 99, 100}));
}

// Above 4 GiB, stepping to each threshold and the position before it, as a hot loop
// would pass them; no file is needed for that.
TEST(StepReport, MeterAboveFourGibReportsEveryPercentage) {
    const uint64_t size = 5000000000;
    Recorder report;
    ProgressMeter meter(report, size);
    meter.Update(0);
    for (int percent = 0; percent < 100; ++percent) {
        uint64_t above = ProgressMeter::PositionAbove(percent, size);
        // Still shows the percentage already reported, so it must add nothing; the update after it
        // adds the next one.
        meter.Update(above - 1);
        meter.Update(above);
    }
    EXPECT_EQ(report.Values, ZeroToHundred());
}

TEST(StepReport, ProgressDisplayEndsOnceOnEveryPath) {
    Recorder report;
    {
        ProgressDisplay display(report, "Convert textfile");
        // The destructor runs right after this and must not send a second end.
        display.Close();
    }
    try {
        ProgressDisplay display(report, "Raw recode");
        // No Close here: unwinding destroys the display, and that alone has to send the end.
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(report.Calls, (std::vector<std::string>{"begin Convert textfile", "end",
                                                       "begin Raw recode", "end"}));
}

}  // namespace
