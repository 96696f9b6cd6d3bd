// The rescue's HTML page in a real browser, headless Chromium: it loads with no error and
// asks for nothing outside it, its DOM holds the table and every picture, and a screenshot
// shows each kind of picture drawn (found by the colour of its kind).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process_runner.h"
#include "report/tape_pictures.h"
#include "report/tape_report.h"
#include "report_support.h"
#include "test_support.h"

namespace {

using namespace report_support;
namespace colors = picture_colors;

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool HaveChromium() { return RunProcess("sh", {"-c", "command -v chromium"}).ExitCode == 0; }

class ReportBrowserTest : public TempDirTest {
protected:
    // Chromium headless on the page, with a profile of its own in the scratch directory (as
    // root it runs only without its sandbox); at most a minute.
    ProcessRun Chromium(const std::string& page, std::vector<std::string> options) const {
        std::vector<std::string> args{"60", "chromium", "--headless", "--no-sandbox",
                                      "--disable-gpu", "--no-first-run", "--hide-scrollbars",
                                      "--force-device-scale-factor=1", "--enable-logging=stderr",
                                      "--v=0", "--user-data-dir=" + Path("profile")};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("file://" + page);
        return RunProcess("timeout", args, Dir);
    }

    // What the browser said about the page: its console (a blocked resource, a script, a
    // failed load) and failed network requests.
    static std::vector<std::string> PageComplaints(const std::string& err) {
        std::vector<std::string> complaints;
        for (const std::string& line : LinesOf(err)) {
            if (line.find(":CONSOLE") != std::string::npos ||
                line.find("net::ERR") != std::string::npos ||
                line.find("Failed to load") != std::string::npos) {
                complaints.push_back(line);
            }
        }
        return complaints;
    }
};

TEST_F(ReportBrowserTest, ThePageLoadsAndShowsEveryPicture) {
    if (!HaveChromium()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps brings it)";
    RescuedFile game = File(TapeFileKind::Basic, "GAME  ", 1, 12);
    AddDamage(game, 100, FrameDamageKind::BadStopBit);
    AddDamage(game, 300, FrameDamageKind::UnclearBit, 1 << 4);
    RescuedFile text = File(TapeFileKind::Text, "<b>&\"'", 14, 22, 2400);
    AddDamage(text, 50, FrameDamageKind::Dropout);
    const RescueOutcome outcome = Outcome({game, text}, 25, "T.wav");
    RescueRequest request;
    request.Recordings = {Path("T.wav")};
    NullReport report;
    ASSERT_TRUE(WriteTapeReport(Path("R.html"), request, outcome, report));

    const ProcessRun dom = Chromium(Path("R.html"), {"--dump-dom"});
    ASSERT_EQ(dom.ExitCode, 0) << dom.Err;
    EXPECT_EQ(PageComplaints(dom.Err), std::vector<std::string>{});
    EXPECT_NE(dom.Out.find("<title>Rescue of "), std::string::npos) << dom.Out.substr(0, 2000);
    EXPECT_EQ(Count(dom.Out, "<table>"), 1u);
    EXPECT_EQ(Count(dom.Out, "<tr>"), 3u);
    EXPECT_NE(dom.Out.find("<code>&lt;b&gt;&amp;\"'</code>"), std::string::npos);
    // The level, two histograms, three frames.
    EXPECT_EQ(Count(dom.Out, "<img "), 6u);
    EXPECT_EQ(Count(dom.Out, "src=\"data:image/svg+xml;base64,"), 6u);
    EXPECT_EQ(Count(dom.Out, "<script"), 0u);

    const ProcessRun shot = Chromium(Path("R.html"), {"--screenshot=" + Path("shot.png"),
                                                      "--window-size=1050,3000"});
    ASSERT_EQ(shot.ExitCode, 0) << shot.Err;
    EXPECT_EQ(PageComplaints(shot.Err), std::vector<std::string>{});
    const PngPixels pixels = ReadPng(ReadFileText(Path("shot.png")));
    EXPECT_EQ(pixels.Width, 1050);
    // Each picture's measure in its kind's colour, as much as each draws on its own.
    EXPECT_GT(CountOf(pixels, colors::kLevel), 15000);
    EXPECT_GT(CountOf(pixels, colors::kHalfWaves), 2 * 300);
    EXPECT_GT(CountOf(pixels, colors::kSignal), 3 * 15000);
    EXPECT_GT(CountOf(pixels, colors::kDamage), 3 * 100);
}

}  // namespace
