// The Windows build draws with Cairo, linked in: a PNG's pixels read back, and an SVG's texts
// as the program writes them.
#include <gtest/gtest.h>

#include "core/step_frame.h"
#include "report/canvas.h"
#include "test_support.h"

namespace {

TEST(ReportLibrariesWindowsTest, CairoDrawsBothFormats) {
    Canvas png(PictureFormat::Png, 20, 10);
    png.SetColor({255, 0, 0});
    png.Block(5, 2, 4, 3);
    const Picture picture = png.Finish();
    const PngPixels pixels = ReadPng(picture.Bytes);
    ASSERT_EQ(pixels.Width, 20);
    ASSERT_EQ(pixels.Height, 10);
    EXPECT_EQ(pixels.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(pixels.At(5, 2), 0xFF0000u);
    EXPECT_EQ(pixels.At(8, 4), 0xFF0000u);
    EXPECT_EQ(pixels.At(9, 4), 0xFFFFFFu);

    Canvas svg(PictureFormat::Svg, 40, 20);
    EXPECT_GT(svg.TextWidth("Level", 12), 0);
    svg.Text(2, 15, "Уровень & <level>", 12);
    const std::string document = svg.Finish().Bytes;
    EXPECT_NE(document.find(">Уровень &amp; &lt;level&gt;</text>"), std::string::npos) << document;
    EXPECT_THROW(ReadPng("no PNG"), StepFailure);
}

}  // namespace
