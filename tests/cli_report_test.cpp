// tapirex-cli rescue --report and --plot, the real binary on recordings of the encoders: the
// page and the pictures beside the rescue's files, with --json, after damage and when nothing
// was found; what is refused, and a Cairo that cannot be loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "format/cassette.h"
#include "report/canvas.h"
#include "report/html_text.h"
#include "report/tape_pictures.h"
#include "report_corpus.h"
#include "report_support.h"

namespace {

namespace fs = std::filesystem;
using report_support::Count;
using rescue_corpus::kStandardBaud;

class CliReportTest : public CliFixture {
protected:
    // README.TXT of 40 lines recorded as README.RAW.
    void RecordText() const {
        std::string text;
        for (int i = 0; i < 40; ++i) text += "Hello world\r\n";
        WriteFile("README.TXT", text);
        ASSERT_EQ(Run({"encode", "README.TXT"}).ExitCode, 0);
    }
    // README.RAW with a tenth of a second of silence in its data, as HOLE.RAW.
    void CutHole() const {
        std::string raw = ReadFile("README.RAW");
        const size_t from = raw.size() * 3 / 4 / 2 * 2;
        std::fill(raw.begin() + ptrdiff_t(from), raw.begin() + ptrdiff_t(from + 8820), '\0');
        WriteFile("HOLE.RAW", raw);
    }
    // Runs tapirex-cli with the loader looking first in `libraries`.
    ProcessRun RunWithLibraries(const std::string& libraries,
                                const std::vector<std::string>& args) const {
        std::vector<std::string> shell{"-c", "LD_LIBRARY_PATH=\"" + libraries + "\" exec \"$0\" \"$@\"",
                                       TAPIREX_CLI};
        shell.insert(shell.end(), args.begin(), args.end());
        return RunProcess("/bin/sh", shell, Dir);
    }
    PngPixels Png(const std::string& name) const { return ReadPng(ReadFile(name)); }
};

// The page and the pictures beside the rescue's files, and the log says so.
TEST_F(CliReportTest, TheReportAndThePicturesOfARescue) {
    RecordText();
    ProcessRun run = Run({"rescue", "README.RAW", "--report", "R.html", "--plot", "plots"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(run.Out.ends_with("■ Rescued 1 file from README.RAW, none damaged\n"
                                  "■ Wrote the report R.html\n"
                                  "■ Wrote 2 pictures into plots/\n"))
        << run.Out;
    const std::string html = ReadFile("R.html");
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(html.find("<td class=\"path\">README.RAW.files/01-README.TXT</td>"),
              std::string::npos);
    EXPECT_EQ(Count(html, "<img "), 2u);
    EXPECT_EQ(DirEntries(Path("plots")),
              (std::set<std::string>{"level.png", "01-README-halfwaves.png"}));
    EXPECT_EQ(Png("plots/level.png").Width, 1000);
    EXPECT_EQ(Png("plots/01-README-halfwaves.png").Height, 250);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"R.html", "README.RAW", "README.RAW.files",
                                                   "README.TXT", "plots"}));

    // Again: the page and pictures are replaced, as the rescue's files are with --force.
    ProcessRun again = Run({"rescue", "README.RAW", "--force", "--report=R.html", "--plot=plots/"});
    EXPECT_EQ(again.ExitCode, 0) << again.Err;
    EXPECT_EQ(ReadFile("R.html"), html);
}

// With --json stdout holds the JSON object alone; the page is written as well.
TEST_F(CliReportTest, WithJsonStdoutStaysTheJson) {
    RecordText();
    ProcessRun run = Run({"rescue", "README.RAW", "--json", "--report", "R.html", "--plot", "p"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with("{\"recordings\": [\"README.RAW\"], \"files\": [\n")) << run.Out;
    EXPECT_TRUE(run.Out.ends_with("}\n]}\n")) << run.Out;
    EXPECT_EQ(run.Out.find("■"), std::string::npos);
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(fs::exists(Path("R.html")));
    EXPECT_TRUE(fs::exists(Path("p/level.png")));
}

// A damaged tape (exit status 3) has its report too, each damaged spot on the page as the log
// names it; a tape with nothing on it (exit status 1) gets the page of its level.
TEST_F(CliReportTest, DamagedAndEmptyTapesGetTheirReports) {
    RecordText();
    CutHole();
    ProcessRun damaged = Run({"rescue", "HOLE.RAW", "--report", "R.html", "--plot", "plots"});
    ASSERT_EQ(damaged.ExitCode, 3) << damaged.Out << damaged.Err;
    const std::string html = ReadFile("R.html");
    size_t spots = 0;
    for (const std::string& line : LinesOf(damaged.Out)) {
        if (!line.starts_with("■ text file 1 \"README\", ")) continue;
        ++spots;
        EXPECT_NE(html.find(EscapedText(line.substr(std::string("■ ").size()))), std::string::npos)
            << line;
    }
    EXPECT_GT(spots, 0u) << damaged.Out;
    EXPECT_TRUE(damaged.Out.ends_with("■ Wrote " + std::to_string(Count(html, "height=\"310\"") + 2) +
                                      " pictures into plots/\n"))
        << damaged.Out;

    WriteFile("HISS.RAW", std::string(44100 * 4, '\0'));
    ProcessRun empty = Run({"rescue", "HISS.RAW", "--report", "E.html", "--plot", "e"});
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_EQ(empty.Err, "tapirex-cli: No file was found on the tape in HISS.RAW\n");
    EXPECT_TRUE(empty.Out.ends_with("■ Wrote the report E.html\n■ Wrote 1 picture into e/\n"))
        << empty.Out;
    EXPECT_NE(ReadFile("E.html").find("<p>No file was found on the tape in HISS.RAW.</p>"),
              std::string::npos);
    EXPECT_EQ(DirEntries(Path("e")), std::set<std::string>{"level.png"});
}

// A hole of 0.3 s in a block (short of what ends a block): on the level a damaged spot at its
// time and no level through the hole, and a picture of the frame where the signal went, on
// the page and as a file.
TEST_F(CliReportTest, AHoleIsPicturedAtItsTime) {
    const rescue_corpus::Recording recording =
        report_corpus::WriteTape(Path("HOLE.RAW"), "PROG", kStandardBaud, 0.3);
    ProcessRun run = Run({"rescue", "HOLE.RAW", "--report", "R.html", "--plot", "p"});
    ASSERT_EQ(run.ExitCode, 3) << run.Out << run.Err;
    const std::set<std::string> pictures = DirEntries(Path("p"));
    EXPECT_EQ(pictures.count("01-PROG-damage-1.png"), 1u) << testing::PrintToString(pictures);
    const size_t frames = size_t(std::count_if(pictures.begin(), pictures.end(), [](auto& name) {
        return name.find("-damage-") != std::string::npos;
    }));
    const std::string html = ReadFile("R.html");
    EXPECT_EQ(Count(html, "<img width=\"800\" height=\"310\" "), frames);
    EXPECT_EQ(Count(html, "<img "), frames + 2);

    // The level from the start of the recording to the end of its signal, the spot where the
    // hole starts, and silence through the hole.
    const PngPixels level = Png("p/level.png");
    const std::vector<int> green = report_support::ColumnCounts(level, picture_colors::kLevel);
    const std::vector<double> marks = report_support::MarkedColumns(level, picture_colors::kDamage, 100);
    ASSERT_FALSE(marks.empty());
    int first = 0, last = int(green.size()) - 1;
    while (first < last && green[size_t(first)] == 0) ++first;
    while (last > first && green[size_t(last)] == 0) --last;
    const double signalEnd = recording.Frames[1].back().End;
    const double perSecond = (last - first) / signalEnd;
    const double hole = recording.Frames[1][206].Start;
    EXPECT_NEAR(marks[0], first + hole * perSecond, 3);
    for (int x = int(marks[0]) + 3; x < int(marks[0] + 0.3 * perSecond) - 3; ++x) {
        EXPECT_LE(green[size_t(x)], 2) << x;
    }
    for (int x = int(marks[0]) - 15; x < int(marks[0]) - 3; ++x) EXPECT_GT(green[size_t(x)], 60) << x;

    // The frame: the signal up to the hole, and its doubtful bits red.
    const PngPixels frame = Png("p/01-PROG-damage-1.png");
    EXPECT_GT(report_support::CountOf(frame, picture_colors::kSignal), 1000);
    EXPECT_GT(report_support::CountOf(frame, picture_colors::kDamage), 20);
}

// A file at 2400 baud has its half-wave peaks at half the lengths of one at 1200: its long
// half-waves stand where the short ones of 1200 baud do.
TEST_F(CliReportTest, HalfWavesOf2400BaudStandAtHalfTheLengths) {
    report_corpus::WriteTape(Path("SLOW.RAW"), "SLOW", kStandardBaud);
    report_corpus::WriteTape(Path("FAST.RAW"), "FAST", 2 * kStandardBaud);
    ASSERT_EQ(Run({"rescue", "SLOW.RAW", "--plot", "s"}).ExitCode, 0);
    ASSERT_EQ(Run({"rescue", "FAST.RAW", "--plot", "f"}).ExitCode, 0);
    const PngPixels slow = Png("s/01-SLOW-halfwaves.png");
    const PngPixels fast = Png("f/01-FAST-halfwaves.png");
    const Color bars = picture_colors::kHalfWaves;
    const int slowShort = report_support::TallestColumn(slow, bars);
    const int slowLong = report_support::TallestColumn(slow, bars, slowShort + 20);
    const int fastShort = report_support::TallestColumn(fast, bars);
    const int fastLong = report_support::TallestColumn(fast, bars, fastShort + 20);
    EXPECT_NEAR(fastLong, slowShort, 6);
    EXPECT_NEAR(slowLong - slowShort, 2 * (fastLong - fastShort), 8);
}

// A rescue that fails writes neither: a recording that cannot be read, files that exist.
TEST_F(CliReportTest, AFailedRescueWritesNoReport) {
    ProcessRun missing = Run({"rescue", "NONE.RAW", "--report", "R.html", "--plot", "p"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.starts_with("tapirex-cli: Cannot open NONE.RAW: ")) << missing.Err;
    RecordText();
    ASSERT_EQ(Run({"rescue", "README.RAW"}).ExitCode, 0);
    ProcessRun exists = Run({"rescue", "README.RAW", "--report", "R.html", "--plot", "p"});
    EXPECT_EQ(exists.ExitCode, 1);
    EXPECT_NE(exists.Err.find("exists already"), std::string::npos) << exists.Err;
    EXPECT_FALSE(fs::exists(Path("R.html")));
    EXPECT_FALSE(fs::exists(Path("p")));
}

// A report or picture named as a recording is refused, and the recording stays; so are an
// empty name and a missing one.
TEST_F(CliReportTest, NamesThatAreRefused) {
    RecordText();
    const std::string recording = ReadFile("README.RAW");
    ProcessRun page = Run({"rescue", "README.RAW", "--report", "./README.RAW"});
    EXPECT_EQ(page.ExitCode, 1);
    EXPECT_EQ(page.Err, "tapirex-cli: Cannot write ./README.RAW: it is the recording README.RAW\n");
    EXPECT_EQ(page.Out, "");  // refused before anything is read
    // A picture's name that leads to the recording.
    fs::create_directory(Path("d"));
    fs::create_symlink("../README.RAW", Path("d/level.png"));
    ProcessRun picture = Run({"rescue", "README.RAW", "--plot", "d"});
    EXPECT_EQ(picture.ExitCode, 1);
    EXPECT_EQ(picture.Err, "tapirex-cli: Cannot write d/level.png: it is the recording README.RAW\n");
    EXPECT_EQ(ReadFile("README.RAW"), recording);
    EXPECT_EQ(DirEntries(Path("d")), std::set<std::string>{"level.png"});

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rescue", "README.RAW", "--report"},
          {"rescue", "README.RAW", "--plot="}, {"rescue", "README.RAW", "--report="}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(run.Err.find("Try 'tapirex-cli --help'."), std::string::npos) << run.Err;
    }
    ProcessRun help = Run({"rescue", "--help"});
    EXPECT_TRUE(help.Out.starts_with("Usage: tapirex-cli rescue RECORDING... [-o DIR] [--json] "
                                     "[--force]\n       [--report FILE] [--plot DIR] [--each [-j N]] "
                                     "[--quiet]\n"))
        << help.Out;
    for (const std::string& line : LinesOf(help.Out + Run({"--help"}).Out)) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

// Cairo is loaded only to draw: a rescue without pictures runs where it cannot be loaded, and
// one with them fails with the loader's reason and leaves no page and no folder.
TEST_F(CliReportTest, ACairoThatCannotBeLoaded) {
    RecordText();
    fs::create_directory(Path("lib"));
    WriteFile("lib/libcairo.so.2", "not a library");
    ProcessRun plain = RunWithLibraries(Path("lib"), {"rescue", "README.RAW", "-o", "a"});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
    ProcessRun run = RunWithLibraries(Path("lib"),
                                      {"rescue", "README.RAW", "-o", "b", "--report", "R.html",
                                       "--plot", "p"});
    EXPECT_EQ(run.ExitCode, 1);
    const std::vector<std::string> lines = LinesOf(run.Err);
    ASSERT_EQ(lines.size(), 2u) << run.Err;
    EXPECT_TRUE(lines[0].starts_with("tapirex-cli: Cannot write R.html: Cannot load "
                                     "libcairo.so.2: "))
        << lines[0];
    EXPECT_TRUE(lines[1].starts_with("tapirex-cli: Cannot write the pictures into p/: Cannot load "
                                     "libcairo.so.2: "))
        << lines[1];
    EXPECT_FALSE(fs::exists(Path("R.html")));
    EXPECT_FALSE(fs::exists(Path("p")));
    EXPECT_TRUE(fs::exists(Path("b/01-README.TXT")));
}

}  // namespace
