// The pictures of a rescued tape, drawn by Cairo from data made by hand: their sizes, what
// they show where (read back from the PNG files), and the tape's texts in the SVG documents.
#include <gtest/gtest.h>

#include <functional>

#include "core/step_frame.h"
#include "report/tape_pictures.h"
#include "report_support.h"

namespace {

using namespace report_support;
namespace colors = picture_colors;

Picture FirstSpot(const RescueOutcome& outcome, size_t spot, PictureFormat format) {
    const RescuedFile& file = outcome.Files[0];
    const DamageSpot at = DamageSpotsOf(file)[spot];
    return WaveformPicture(outcome, 1, at, *WaveformOf(file, at), format);
}

struct PictureCase {
    const char* Name;
    std::function<Picture(const RescueOutcome&, PictureFormat)> Draw;
    int Width;
    int Height;
    Color Measure;  // what it draws in its kind's colour
    int LeastPixels;
};

// Each kind of picture in both formats: its size, and (in the PNG) its measure drawn in the
// colour of its kind; the damaged spots in red on the level and the frame of a doubtful bit.
TEST(TapePicturesTest, EachKindHasItsSizeAndShowsItsMeasure) {
    const RescueOutcome outcome = SmallOutcome();
    const PictureCase cases[] = {
        {"level", [](auto& o, auto f) { return LevelPicture(o, 0, f); }, 1000, 230, colors::kLevel,
         20000},
        {"half-waves", [](auto& o, auto f) { return HalfWavePicture(o, 1, f); }, 640, 250,
         colors::kHalfWaves, 400},
        {"waveform", [](auto& o, auto f) { return FirstSpot(o, 1, f); }, 800, 310, colors::kSignal,
         20000},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const Picture png = c.Draw(outcome, PictureFormat::Png);
        EXPECT_EQ(png.Format, PictureFormat::Png);
        EXPECT_EQ(png.Width, c.Width);
        EXPECT_EQ(png.Height, c.Height);
        const PngPixels pixels = ReadPng(png.Bytes);
        EXPECT_EQ(pixels.Width, c.Width);
        EXPECT_EQ(pixels.Height, c.Height);
        EXPECT_GE(CountOf(pixels, c.Measure), c.LeastPixels);
        EXPECT_EQ(pixels.At(0, c.Height - 1), 0xFFFFFFu);  // a white ground

        const Picture svg = c.Draw(outcome, PictureFormat::Svg);
        EXPECT_TRUE(svg.Bytes.starts_with("<?xml")) << svg.Bytes.substr(0, 100);
        EXPECT_NE(svg.Bytes.find("width=\"" + std::to_string(c.Width) + "px\" height=\"" +
                                 std::to_string(c.Height) + "px\""),
                  std::string::npos);
        EXPECT_NE(svg.Bytes.find("<text "), std::string::npos);
        EXPECT_TRUE(svg.Bytes.ends_with("</svg>\n")) << svg.Bytes.substr(svg.Bytes.size() - 50);
        // Small: the texts are text, and no glyph outlines.
        EXPECT_LT(svg.Bytes.size(), 30000u);
    }
    EXPECT_GT(CountOf(ReadPng(LevelPicture(outcome, 0, PictureFormat::Png).Bytes), colors::kDamage),
              200);
    EXPECT_GT(CountOf(ReadPng(FirstSpot(outcome, 1, PictureFormat::Png).Bytes), colors::kDamage), 20);
}

// The level along the take: a loud file stands high, a quiet one low, silence not at all; the
// red marks of the damaged spots stand at their times on one time axis with the level.
TEST(TapePicturesTest, TheLevelShowsLoudAndQuietAndTheSpotsAtTheirTimes) {
    RescuedFile loud = File(TapeFileKind::Basic, "LOUD  ", 5, 10);
    RescuedFile quiet = File(TapeFileKind::Basic, "QUIET ", 15, 20);
    for (double time : {6.0, 8.0, 16.0}) {
        AddDamage(time < 10 ? loud : quiet, int64_t(time), FrameDamageKind::BadStopBit);
        (time < 10 ? loud : quiet).Damage.back().Time = time;
    }
    // A spot read from another take is not on this one's level.
    AddDamage(quiet, 40, FrameDamageKind::BadStopBit);
    quiet.Damage.back().Take = 1;
    RescueOutcome outcome = Outcome({loud, quiet}, 25);
    outcome.Levels[0] = Levels(25, 5, 10, 0.2f);
    const SignalLevels softer = Levels(25, 15, 20, 0.01f);
    for (size_t i = 0; i < softer.Rms.size(); ++i) {
        outcome.Levels[0].Rms[i] = std::max(outcome.Levels[0].Rms[i], softer.Rms[i]);
    }
    const PngPixels pixels = ReadPng(LevelPicture(outcome, 0, PictureFormat::Png).Bytes);

    const std::vector<double> marks = MarkedColumns(pixels, colors::kDamage, 100);
    ASSERT_EQ(marks.size(), 3u);
    const double perSecond = (marks[2] - marks[0]) / 10;
    EXPECT_NEAR(marks[1] - marks[0], 2 * perSecond, 1.5);
    const std::vector<int> green = ColumnCounts(pixels, colors::kLevel);
    auto column = [&](double seconds) { return size_t(std::lround(marks[0] + (seconds - 6) * perSecond)); };
    EXPECT_GT(green[column(7)], 80);  // -14 dB of the 60 shown, of 130 pixels
    EXPECT_GT(green[column(18)], 10);
    EXPECT_LT(green[column(18)], green[column(7)] / 2);
    EXPECT_EQ(green[column(2)], 0);
    EXPECT_EQ(green[column(12)], 0);
    // The level starts where the loud file starts.
    size_t first = 0;
    while (first < green.size() && green[first] == 0) ++first;
    EXPECT_NEAR(double(first), double(column(5)), 2.0);
}

// A file at 2400 baud has its peaks at half the lengths of one at 1200: its long half-waves
// stand where the short ones of 1200 baud do.
TEST(TapePicturesTest, TheHalfWavePeaksStandAtTheirLengths) {
    const RescueOutcome outcome = Outcome({File(TapeFileKind::Text, "SLOW  ", 1, 10, 1200),
                                           File(TapeFileKind::Text, "FAST  ", 11, 20, 2400)},
                                          25);
    const PngPixels slow = ReadPng(HalfWavePicture(outcome, 1, PictureFormat::Png).Bytes);
    const PngPixels fast = ReadPng(HalfWavePicture(outcome, 2, PictureFormat::Png).Bytes);
    const int slowShort = TallestColumn(slow, colors::kHalfWaves);
    const int slowLong = TallestColumn(slow, colors::kHalfWaves, slowShort + 20);
    const int fastShort = TallestColumn(fast, colors::kHalfWaves);
    const int fastLong = TallestColumn(fast, colors::kHalfWaves, fastShort + 20);
    EXPECT_NEAR(fastLong, slowShort, 2);
    EXPECT_NEAR(slowLong - slowShort, 2 * (fastLong - fastShort), 3);
}

struct FrameCase {
    const char* Name;
    uint16_t Unclear;
    bool StopBitWrong;
    bool Pink;  // a doubtful cell's band
    bool Red;   // a doubtful bit
};

// The doubtful bits of a frame are marked: an unclear cell red behind the signal and its bit
// red, a framing bit of the wrong value red; a frame read well has neither.
TEST(TapePicturesTest, AFrameMarksItsDoubtfulBits) {
    const FrameCase cases[] = {
        {"clean", 0, false, false, false},
        {"unclear data bit", 1 << 3, false, true, true},
        {"stop bit read as 0", 0, true, false, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RescuedFile file = File(TapeFileKind::Basic, "GAME  ", 1, 12);
        AddDamage(file, 10, FrameDamageKind::UnclearBit, c.Unclear);
        if (c.StopBitWrong) {
            auto waveform = std::make_shared<FrameWaveform>(*file.Damage[0].Waveform);
            waveform->Bits[10] = 0.8f;
            file.Damage[0].Waveform = waveform;
        }
        const PngPixels pixels = ReadPng(FirstSpot(Outcome({file}, 15), 0, PictureFormat::Png).Bytes);
        EXPECT_EQ(CountOf(pixels, {250, 206, 206}) > 500, c.Pink);
        EXPECT_EQ(CountOf(pixels, colors::kDamage) > 10, c.Red);
        EXPECT_GT(CountOf(pixels, colors::kSignal), 20000);
    }
}

// Nothing measured still gives a picture of its size: no level, no half-waves and no rate,
// a frame without samples or with samples that are no numbers.
TEST(TapePicturesTest, WhatWasNotMeasuredStillGivesAPicture) {
    RescuedFile file = File(TapeFileKind::Custom, "", 0, 0, 0);
    file.HalfWaves = {};
    file.Level = 0;
    file.SignalToNoise = std::nan("");
    AddDamage(file, 0, FrameDamageKind::Dropout);
    AddDamage(file, 5, FrameDamageKind::Dropout);
    auto empty = std::make_shared<FrameWaveform>();
    file.Damage[0].Waveform = empty;
    auto broken = std::make_shared<FrameWaveform>(Waveform(0x55));
    broken->Samples[3] = std::nanf("");
    broken->Samples[4] = std::numeric_limits<float>::infinity();
    file.Damage[1].Waveform = broken;
    RescueOutcome outcome = Outcome({file}, 0);
    outcome.Levels[0] = {};
    for (PictureFormat format : {PictureFormat::Png, PictureFormat::Svg}) {
        EXPECT_EQ(LevelPicture(outcome, 0, format).Width, 1000);
        EXPECT_EQ(LevelPicture(outcome, 3, format).Width, 1000);  // a take with no level kept
        EXPECT_EQ(HalfWavePicture(outcome, 1, format).Height, 250);
        EXPECT_EQ(FirstSpot(outcome, 0, format).Height, 310);
        EXPECT_EQ(FirstSpot(outcome, 1, format).Height, 310);
    }
    EXPECT_EQ(CountOf(ReadPng(HalfWavePicture(outcome, 1, PictureFormat::Png).Bytes),
                      colors::kHalfWaves),
              0);
}

// Names from the tape and from the file system are text in the SVG documents, escaped; a
// title too long for its picture ends in an ellipsis.
TEST(TapePicturesTest, TheTapesTextsAreEscapedInTheSvg) {
    RescuedFile file = File(TapeFileKind::Basic, "<&\"'>\x01", 1, 12);
    AddDamage(file, 3, FrameDamageKind::BadStartBit);
    RescueOutcome outcome = Outcome({file}, 15, "</text><script>alert(1)</script>" + std::string(80, 'x') + ".wav");
    const std::string level = LevelPicture(outcome, 0, PictureFormat::Svg).Bytes;
    const std::string halfWaves = HalfWavePicture(outcome, 1, PictureFormat::Svg).Bytes;
    const std::string frame = FirstSpot(outcome, 0, PictureFormat::Svg).Bytes;
    for (const std::string* svg : {&level, &halfWaves, &frame}) {
        EXPECT_EQ(svg->find("<script"), std::string::npos);
        EXPECT_EQ(svg->find("</text><"), std::string::npos);
        EXPECT_EQ(svg->find('\x01'), std::string::npos);
    }
    EXPECT_NE(level.find("&lt;/text&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_NE(level.find("\u2026</text>"), std::string::npos);  // cut at the picture's edge
    EXPECT_NE(halfWaves.find("&quot;&lt;&amp;&quot;&#39;&gt;\u263A&quot;"), std::string::npos);
    EXPECT_NE(frame.find("&lt;&amp;&quot;&#39;&gt;\u263A"), std::string::npos);
    EXPECT_NE(frame.find("bad start bit"), std::string::npos);
    // Blanks of a tape name stay.
    EXPECT_NE(frame.find("xml:space=\"preserve\""), std::string::npos);
}

TEST(TapePicturesTest, ReadingWhatIsNoPngFails) {
    EXPECT_THROW(ReadPng("GIF89a, not a PNG file"), StepFailure);
    EXPECT_THROW(ReadPng(""), StepFailure);
}

}  // namespace
