// The rescue's HTML page and its pictures as files, from outcomes made by hand: what the page
// holds, the escaping of every name, the budget of a long recording with many damaged spots,
// the pictures' file names, and the steps that write them.
#include <gtest/gtest.h>

#include <regex>

#include "core/step_frame.h"
#include "report/html_text.h"
#include "report/tape_report.h"
#include "report_support.h"
#include "test_support.h"

namespace {

using namespace report_support;

RescueRequest Request(std::string recording = "T.wav") {
    RescueRequest request;
    request.Recordings = {std::move(recording)};
    return request;
}

ReportPage Page(const RescueOutcome& outcome, const RescueRequest& request = Request(),
                size_t budget = kReportPageBytes) {
    NullReport report;
    return TapeReportPage(request, outcome, report, budget);
}

// A tape of 10 minutes: 20 files, every one with 30 damaged spots of a frame each.
RescueOutcome LongDamagedOutcome() {
    std::vector<RescuedFile> files;
    for (int i = 0; i < 20; ++i) {
        RescuedFile file = File(TapeFileKind::Basic, "PROG" + std::to_string(10 + i), 5 + i * 29.5,
                                30 + i * 29.5);
        for (int k = 0; k < 30; ++k) AddDamage(file, 20 * k, FrameDamageKind::UnclearBit, 1 << 2);
        files.push_back(std::move(file));
    }
    return Outcome(std::move(files), 600);
}

TEST(HtmlTextTest, EscapesWhatMarkupWouldRead) {
    const std::pair<std::string, std::string> cases[] = {
        {"GAME  ", "GAME  "},
        {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
        {"a\x01z\x1F", "a\uFFFDz\uFFFD"},
        {"tab\tline\n", "tab\tline\n"},
        {"\u263A \u0416", "\u263A \u0416"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(EscapedText(text), escaped) << text;
}

TEST(HtmlTextTest, Base64AsItsStandardGivesIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},    {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\xFF\x00\xFE", 3), "/wD+"},
    };
    for (const auto& [bytes, encoded] : cases) EXPECT_EQ(Base64(bytes), encoded) << bytes;
}

// The page holds the recordings, a row per file with the fields of the JSON report, the
// level picture, a histogram per file and a frame per damaged spot, its bits in text beside
// it; and nothing from outside it.
TEST(TapeReportTest, ThePageHoldsTheTableAndEveryPicture) {
    const RescueOutcome outcome = SmallOutcome();
    const ReportPage page = Page(outcome);
    const std::string& html = page.Html;
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n<html lang=\"en\">")) << html.substr(0, 100);
    EXPECT_TRUE(html.ends_with("</body>\n</html>\n"));
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(html.find("<title>Rescue of T.wav</title>"), std::string::npos);
    EXPECT_NE(html.find("<li>T.wav: 0:25</li>"), std::string::npos);
    EXPECT_NE(html.find("<p>2 files found, 1 of them damaged (3 frames in 2 damaged spots).</p>"),
              std::string::npos);
    EXPECT_EQ(page.Spots, 2u);
    EXPECT_EQ(page.PicturedSpots, 2u);
    // The table: a header and two rows.
    EXPECT_EQ(Count(html, "<tr>"), 3u);
    EXPECT_NE(html.find("<th>level dBFS</th><th>SNR dB</th>"), std::string::npos);
    EXPECT_NE(html.find("<tr><td class=\"n\">1</td><td>BASIC</td><td><code>GAME  </code></td>"
                        "<td class=\"n\">1200</td><td class=\"n\">1.00</td>"
                        "<td class=\"n\">12.00</td><td class=\"n\">872</td>"
                        "<td class=\"n\">3</td><td class=\"n\">0</td><td></td><td></td><td></td>"
                        "<td class=\"n\">-14.0</td><td class=\"n\">31.5</td>"
                        "<td class=\"path\">T.wav.files/01-GAME.CAS</td></tr>"),
              std::string::npos)
        << html;
    // Numbers and short cells keep to one line; only a path may break, anywhere, having no
    // spaces; the tables take the page's width.
    for (const char* rule : {"table{border-collapse:collapse;margin:8px 0;width:100%}",
                             "td{white-space:nowrap}",
                             "td.path{white-space:normal;overflow-wrap:anywhere}",
                             "td.text{white-space:normal}"}) {
        EXPECT_NE(html.find(rule), std::string::npos) << rule;
    }
    EXPECT_EQ(Count(html, "overflow-wrap"), 1u);
    // One level, two histograms, two frames, each an SVG document in a data URI.
    EXPECT_EQ(Count(html, "<img "), 5u);
    EXPECT_EQ(Count(html, "<img width=\"1000\" height=\"230\" "), 1u);
    EXPECT_EQ(Count(html, "<img width=\"640\" height=\"250\" "), 2u);
    EXPECT_EQ(Count(html, "<img width=\"800\" height=\"310\" "), 2u);
    EXPECT_EQ(Count(html, "src=\"data:image/svg+xml;base64,PD94bWwg"), 5u);  // "<?xml "
    EXPECT_NE(html.find("<figcaption>Damaged spot 2: BASIC file 1 &quot;GAME  &quot;, byte 300 "
                        "at 6.750 s: a bit that could not be told</figcaption>"),
              std::string::npos);
    EXPECT_NE(html.find("<figcaption>start bit 0 · data bits (b0 first) 1 0 0 "
                        "<span class=\"doubt\">0?</span> 0 0 1 0 · stop bits 1 1 · byte 41h"
                        "</figcaption>"),
              std::string::npos)
        << html;
    for (const char* outside : {"<script", "<link", "src=\"http", "href=", "url("}) {
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    }
    EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'; img-src data:;"),
              std::string::npos);
}

// Every text from the tape and from the file system is escaped on the page.
TEST(TapeReportTest, HostileNamesAreEscaped) {
    RescuedFile file = File(TapeFileKind::Text, "<img/", 1, 12);
    AddDamage(file, 3, FrameDamageKind::BadStopBit);
    const std::string recording = "<script>alert('x')</script>&.wav";
    RescueOutcome outcome = Outcome({file}, 15, recording);
    outcome.Paths[0][0] = "dir/\"><b>.TXT";
    const std::string html = Page(outcome, Request(recording)).Html;
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img/"), std::string::npos);
    EXPECT_EQ(html.find("\"><b>"), std::string::npos);
    EXPECT_NE(html.find("<title>Rescue of &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;.wav"
                        "</title>"),
              std::string::npos);
    EXPECT_NE(html.find("<code>&lt;img/</code>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"path\">dir/&quot;&gt;&lt;b&gt;.TXT</td>"), std::string::npos);
    EXPECT_NE(html.find("alt=\"text file 1 &quot;&lt;img/&quot;"), std::string::npos);
}

// A tape of 10 minutes with 600 damaged spots stays under 2 MB: the level and every
// histogram are pictured, the frames as far as they fit, and the others listed with a line
// that counts them. A smaller budget holds too.
TEST(TapeReportTest, ALongTapeWithManyDamagedSpotsStaysSmall) {
    const RescueOutcome outcome = LongDamagedOutcome();
    const ReportPage page = Page(outcome);
    const std::string& html = page.Html;
    EXPECT_LT(html.size(), 2'000'000u);
    EXPECT_EQ(page.Spots, 600u);
    EXPECT_GT(page.PicturedSpots, 20u);
    EXPECT_LT(page.PicturedSpots, 600u);
    EXPECT_EQ(Count(html, "<img width=\"1000\" height=\"230\" "), 1u);
    EXPECT_EQ(Count(html, "<img width=\"640\" height=\"250\" "), 20u);
    EXPECT_EQ(Count(html, "<img width=\"800\" height=\"310\" "), page.PicturedSpots);
    const std::string line = std::to_string(600 - page.PicturedSpots) +
                             " of 600 damaged spots are not pictured: " +
                             std::to_string(600 - page.PicturedSpots) +
                             " past what the page holds (1.9 MB).";
    EXPECT_NE(html.find(line), std::string::npos) << line;
    // The pictured ones come first, in tape order; the table lists the rest.
    const size_t listed = html.find("<h2>Damaged spots without a picture</h2>");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_EQ(Count(html.substr(listed), "<tr>"), 600 - page.PicturedSpots);
    // Each a sentence, which breaks only at its spaces.
    EXPECT_EQ(Count(html.substr(listed), "<tr><td class=\"text\">"), 600 - page.PicturedSpots);
    EXPECT_EQ(html.find("<img ", listed), std::string::npos);

    for (size_t budget : {size_t(600'000), size_t(150'000)}) {
        const ReportPage smaller = Page(outcome, Request(), budget);
        EXPECT_LE(smaller.Html.size(), budget);
        EXPECT_LT(smaller.PicturedSpots, page.PicturedSpots);
    }
}

// Spots of which the decoder kept no signal are listed as such; more than the listing holds
// are counted.
TEST(TapeReportTest, SpotsWithoutASignalAreListed) {
    RescuedFile file = File(TapeFileKind::Basic, "GAME  ", 1, 500);
    for (int k = 0; k < int(kListedSpots) + 5; ++k) {
        AddDamage(file, 2 * k, FrameDamageKind::BadStartBit);
        if (k > 0) file.Damage.back().Waveform = nullptr;
    }
    const ReportPage page = Page(Outcome({file}, 600));
    EXPECT_EQ(page.PicturedSpots, 1u);
    EXPECT_NE(page.Html.find(std::to_string(kListedSpots + 4) + " of " +
                             std::to_string(kListedSpots + 5) + " damaged spots are not pictured: " +
                             std::to_string(kListedSpots + 4) +
                             " of which the decoder kept no signal."),
              std::string::npos);
    EXPECT_NE(page.Html.find("<p>4 more are not listed here; the log and --json give every "
                             "damaged frame.</p>"),
              std::string::npos);
    EXPECT_LT(page.Html.size(), 2'000'000u);
}

// Nothing found on the tape: the page still shows the recording's level, and says so.
TEST(TapeReportTest, NothingFoundShowsTheLevel) {
    RescueOutcome outcome = Outcome({}, 30);
    outcome.Result = RescueResult::NothingFound;
    const std::string html = Page(outcome).Html;
    EXPECT_NE(html.find("<p>No file was found on the tape in T.wav.</p>"), std::string::npos);
    EXPECT_NE(html.find("<h2>Files</h2>\n<p>None.</p>"), std::string::npos);
    EXPECT_EQ(Count(html, "<img "), 1u);
}

// The pictures' files sort in tape order: the levels, then each file's histogram and
// damaged spots, numbered with as many digits as the last needs; tape names made safe as
// unpack's are; only spots with a signal kept.
TEST(TapeReportTest, PictureFilesAreNamedInTapeOrder) {
    RescuedFile game = File(TapeFileKind::Basic, "A/B:C*", 1, 12);
    for (int k = 0; k < 11; ++k) AddDamage(game, 2 * k, FrameDamageKind::BadStopBit);
    game.Damage[4].Waveform = nullptr;
    RescuedFile text = File(TapeFileKind::Text, "README", 14, 22);
    AddDamage(text, 0, FrameDamageKind::Dropout);
    RescueOutcome outcome = Outcome({game, text}, 25);
    outcome.Takes.push_back("T.wav, right");
    outcome.Levels.push_back(outcome.Levels[0]);
    std::vector<std::string> names;
    for (const PictureFile& file : PictureFilesOf(outcome)) names.push_back(file.Name);
    const std::vector<std::string> expected{
        "level.png",           "level-2.png",         "01-A_B_C_-halfwaves.png",
        "01-A_B_C_-damage-01.png", "01-A_B_C_-damage-02.png", "01-A_B_C_-damage-03.png",
        "01-A_B_C_-damage-04.png", "01-A_B_C_-damage-06.png", "01-A_B_C_-damage-07.png",
        "01-A_B_C_-damage-08.png", "01-A_B_C_-damage-09.png", "01-A_B_C_-damage-10.png",
        "01-A_B_C_-damage-11.png", "02-README-halfwaves.png", "02-README-damage-1.png"};
    EXPECT_EQ(names, expected);
    std::vector<std::string> sorted(names.begin() + 2, names.end());
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        // Within a file its histogram stands first, then its spots in order.
        auto key = [](const std::string& name) {
            return std::regex_replace(name, std::regex("-halfwaves"), "-0");
        };
        return key(a) < key(b);
    });
    EXPECT_TRUE(std::equal(sorted.begin(), sorted.end(), names.begin() + 2));
}

class TapeReportStepTest : public TempDirTest {};

// The steps write their files whole and say so; a name that is the recording is refused and
// the recording stays.
TEST_F(TapeReportStepTest, TheStepsWriteTheirFilesAndSaySo) {
    const RescueOutcome outcome = SmallOutcome();
    const RescueRequest request = Request(Path("T.wav"));
    WriteFileText(Path("T.wav"), "RIFF");
    RecordingReport report;
    EXPECT_TRUE(WriteTapeReport(Path("R.html"), request, outcome, report));
    EXPECT_EQ(ReadFileText(Path("R.html")), Page(outcome, request).Html);
    EXPECT_TRUE(WriteTapePictures(Path("plots"), request, outcome, report));
    EXPECT_EQ(DirEntries(Path("plots")),
              (std::set<std::string>{"level.png", "01-GAME-halfwaves.png", "01-GAME-damage-1.png",
                                     "01-GAME-damage-2.png", "02-README-halfwaves.png"}));
    const PngPixels level = ReadPng(ReadFileText(Path("plots/level.png")));
    EXPECT_EQ(level.Width, 1000);
    EXPECT_EQ(ReadPng(ReadFileText(Path("plots/01-GAME-damage-2.png"))).Height, 310);
    EXPECT_EQ(report.Lines(), (std::vector<std::string>{
                                  "|31|■ Wrote the report " + Path("R.html"),
                                  "|31|■ Wrote 5 pictures into " + Path("plots/")}));

    RecordingReport refused;
    EXPECT_FALSE(WriteTapeReport(Path("T.wav"), request, outcome, refused));
    EXPECT_FALSE(WriteTapePictures(Dir, Request(Path("level.png")), outcome, refused));
    EXPECT_EQ(ReadFileText(Path("T.wav")), "RIFF");
    EXPECT_EQ(refused.Lines(),
              (std::vector<std::string>{"|28|■ Cannot write " + Path("T.wav") +
                                            ": it is the recording " + Path("T.wav"),
                                        "|28|■ Cannot write " + Path("level.png") +
                                            ": it is the recording " + Path("level.png")}));
}

// A folder that cannot be made, or a page that cannot be written, is a failure line, and
// nothing is left behind.
TEST_F(TapeReportStepTest, AFolderOrFileThatCannotBeWrittenFails) {
    const RescueOutcome outcome = SmallOutcome();
    WriteFileText(Path("taken"), "x");
    RecordingReport report;
    EXPECT_FALSE(WriteTapePictures(Path("taken"), Request(), outcome, report));
    EXPECT_FALSE(WriteTapeReport(Path("none/R.html"), Request(), outcome, report));
    ASSERT_EQ(report.Lines().size(), 2u);
    EXPECT_TRUE(report.Lines()[0].starts_with("|28|■ Cannot create " + Path("taken")))
        << report.Lines()[0];
    EXPECT_TRUE(report.Lines()[1].starts_with("|28|■ Cannot ")) << report.Lines()[1];
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

}  // namespace
