// The rescue's HTML page in a real browser, headless Chromium, on the rescue of a recording
// with a hole: it loads with no error and asks for nothing outside it, its DOM holds the
// table and every picture, and a screenshot shows each kind of picture drawn (found by the
// colour of its kind).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "report/tape_pictures.h"
#include "report_corpus.h"
#include "report_support.h"

namespace {

using namespace report_support;
namespace colors = picture_colors;

bool HaveChromium() { return RunProcess("sh", {"-c", "command -v chromium"}).ExitCode == 0; }

class ReportBrowserTest : public CliFixture {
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
    // A tape name that markup would read.
    report_corpus::WriteTape(Path("HOLE.RAW"), "<i>&'\"", rescue_corpus::kStandardBaud, 0.1);
    const ProcessRun rescue = Run({"rescue", "HOLE.RAW", "--report", "R.html"});
    ASSERT_EQ(rescue.ExitCode, 3) << rescue.Out << rescue.Err;
    const std::string html = ReadFile("R.html");
    const size_t frames = Count(html, "<img width=\"800\" height=\"310\" ");
    ASSERT_GE(frames, 1u);

    const ProcessRun dom = Chromium(Path("R.html"), {"--dump-dom"});
    ASSERT_EQ(dom.ExitCode, 0) << dom.Err;
    EXPECT_EQ(PageComplaints(dom.Err), std::vector<std::string>{});
    EXPECT_NE(dom.Out.find("<title>Rescue of HOLE.RAW</title>"), std::string::npos)
        << dom.Out.substr(0, 2000);
    EXPECT_EQ(Count(dom.Out, "<table>"), 1u);
    EXPECT_EQ(Count(dom.Out, "<tr>"), 2u);
    EXPECT_NE(dom.Out.find("<code>&lt;i&gt;&amp;'\"</code>"), std::string::npos);
    EXPECT_EQ(Count(dom.Out, "<i>"), 0u);
    // The level, the file's histogram, the frames of its damaged spots.
    EXPECT_EQ(Count(dom.Out, "<img "), 2 + frames);
    EXPECT_EQ(Count(dom.Out, "src=\"data:image/svg+xml;base64,"), 2 + frames);
    EXPECT_EQ(Count(dom.Out, "<script"), 0u);

    const ProcessRun shot = Chromium(Path("R.html"), {"--screenshot=" + Path("shot.png"),
                                                      "--window-size=1050," + std::to_string(1200 + 400 * frames)});
    ASSERT_EQ(shot.ExitCode, 0) << shot.Err;
    EXPECT_EQ(PageComplaints(shot.Err), std::vector<std::string>{});
    const PngPixels pixels = ReadPng(ReadFile("shot.png"));
    EXPECT_EQ(pixels.Width, 1050);
    // Each picture's measure in its kind's colour.
    EXPECT_GT(CountOf(pixels, colors::kLevel), 15000);
    EXPECT_GT(CountOf(pixels, colors::kHalfWaves), 300);
    EXPECT_GT(CountOf(pixels, colors::kSignal), 1000 * int(frames));
    EXPECT_GT(CountOf(pixels, colors::kDamage), 100);
}

}  // namespace
