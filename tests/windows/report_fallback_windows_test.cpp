// A Windows build made without the libraries draws no pictures: it has no Cairo. Its canvas,
// and so the report and the pictures' files, refuse with that reason.
#include <gtest/gtest.h>

#include "core/step_frame.h"
#include "report/tape_report.h"
#include "test_support.h"

namespace {

TEST(ReportWindowsTest, PicturesAreRefusedWithTheReason) {
    EXPECT_EQ(NoPicturesReason(), "the Windows build draws no pictures (it has no Cairo)");
    EXPECT_THROW(Canvas(PictureFormat::Svg, 10, 10), StepFailure);
    RescueOutcome outcome;
    outcome.Result = RescueResult::NothingFound;
    outcome.Takes = {"T.wav"};
    outcome.Levels.resize(1);
    RescueRequest request;
    request.Recordings = {"T.wav"};
    RecordingReport report;
    EXPECT_FALSE(WriteTapeReport("R.html", request, outcome, report));
    EXPECT_FALSE(WriteTapePictures("pictures", request, outcome, report));
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{
                  "|28|■ Cannot write R.html: the Windows build draws no pictures (it has no Cairo)",
                  "|28|■ Cannot write the pictures into pictures/: the Windows build draws no "
                  "pictures (it has no Cairo)"}));
}

}  // namespace
