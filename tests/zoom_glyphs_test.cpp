// The frame zoom's two canvases, Braille dots and half blocks, each drawing the same square
// wave, their dots and edges, and which of them the environment chooses.
#include "app/zoom_glyphs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/braille_canvas.h"
#include "app/frame_zoom.h"
#include "app/half_block_canvas.h"
#include "text/utf8.h"

namespace {

std::string RowOf(const TPage& page, int y) {
    std::string row;
    for (int x = 0; x < page.Width; ++x) AppendUtf8(row, page.At(x, y).Char);
    return row;
}

std::string RowOf(const TDotCanvas& canvas, int columns, int row) {
    std::string text;
    for (int x = 0; x < columns; ++x) AppendUtf8(text, canvas.Cell(x, row));
    return text;
}

const TTapeColors kColors = {0x17, 0x1B, 0x1C, 0x1E, 0x1A, {0x30, 0x20}, 0x70, 0x74, 0x72};

// Eight samples of a square wave, two high, two low, over one second: a file with that one
// damaged frame, its data bit 3 (cell 4, the fifth eighth of the window) doubtful.
RescuedFile SquareWaveFile() {
    auto waveform = std::make_shared<FrameWaveform>();
    waveform->SampleSeconds = 0.125;
    waveform->Samples = {1, 1, -1, -1, 1, 1, -1, -1};
    for (int k = 0; k <= kWaveformCells; ++k) waveform->CellEdges[size_t(k)] = k * 0.125;
    waveform->Unclear = 1 << 4;
    waveform->Bits.fill(-1);
    RescuedFile file;
    file.File.Kind = TapeFileKind::Text;
    file.File.Name = "WAVE  ";
    file.File.Data.resize(16);
    FrameDamageAt& damage = file.Damage.emplace_back();
    damage.Offset = 3;
    damage.Waveform = waveform;
    return file;
}

}  // namespace

// The square wave over two rows of eight cells: the high samples at the top, the low ones
// at the bottom, each edge a column of dots from top to bottom. Braille has two dots a cell
// across, so a half of the wave's steps; half blocks one, so the steps fill their cells.
TEST(ZoomGlyphs, BothCanvasesDrawTheSameSquareWave) {
    struct Case {
        TZoomGlyphs Glyphs;
        const char* Top;
        const char* Bottom;
    };
    const Case cases[] = {
        {TZoomGlyphs::Braille, "⠉⠉⣿⠀⣿⠉⣿⠀", "⠀⠀⣿⣀⣿⠀⣿⣀"},
        {TZoomGlyphs::HalfBlocks, "▀▀█ █▀█ ", "  █▄█ █▄"},
    };
    const RescuedFile file = SquareWaveFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Glyphs));
        TPage page(8, 2 + 2 + kRowsUnderWaveform, kColors.Text);
        DrawFrameZoom(page, file, 1, {0, 0}, 0, c.Glyphs, kColors);
        EXPECT_EQ(RowOf(page, 2), c.Top);
        EXPECT_EQ(RowOf(page, 3), c.Bottom);
        // The doubtful cell is red in both rows, the rest in the level's colour.
        for (int y : {2, 3}) {
            EXPECT_EQ(page.At(3, y).Attr, kColors.Level);
            EXPECT_EQ(page.At(4, y).Attr, kColors.Damage);
            EXPECT_EQ(page.At(5, y).Attr, kColors.Level);
        }
        // The half-waves' numbers and the cells under the wave stay what they are.
        EXPECT_EQ(RowOf(page, 6).substr(0, 3), "│");
    }
}

// A dot outside the canvas is left out; a line runs either way and stops at the edges.
TEST(ZoomGlyphs, DotsAndLinesKeepWithinTheCanvas) {
    TBrailleCanvas braille(2, 1);
    THalfBlockCanvas blocks(2, 1);
    for (TDotCanvas* canvas : std::initializer_list<TDotCanvas*>{&braille, &blocks}) {
        canvas->Set(-1, 0);
        canvas->Set(0, -1);
        canvas->Set(canvas->DotsWide(), 0);
        canvas->Set(0, canvas->DotsHigh());
        canvas->Line(canvas->DotsWide() - 1, 99, -5);  // the last column, top to bottom
    }
    EXPECT_EQ(RowOf(braille, 2, 0), "⠀⢸");
    EXPECT_EQ(RowOf(blocks, 2, 0), " █");
    // Outside the cells: a blank of each kind.
    EXPECT_EQ(braille.Cell(2, 0), U'\u2800');
    EXPECT_EQ(blocks.Cell(0, 1), U' ');
    // Each half of a block by itself.
    THalfBlockCanvas halves(2, 1);
    halves.Set(0, 0);
    halves.Set(1, 1);
    EXPECT_EQ(RowOf(halves, 2, 0), "▀▄");
}

// Half blocks where the console's font lacks Braille: a Windows console outside Windows
// Terminal. TAPIREX_ZOOM chooses either anywhere, in any letter case; another value is not
// heeded.
TEST(ZoomGlyphs, TheEnvironmentChoosesTheCharacters) {
    constexpr auto kBraille = TZoomGlyphs::Braille;
    constexpr auto kBlocks = TZoomGlyphs::HalfBlocks;
    struct Case {
        bool Windows;
        bool WindowsTerminal;
        const char* Override;
        TZoomGlyphs Expected;
    };
    const Case cases[] = {
        {false, false, "", kBraille},        {true, false, "", kBlocks},
        {true, true, "", kBraille},          {false, false, "blocks", kBlocks},
        {false, false, "BLOCKS", kBlocks},   {true, false, "braille", kBraille},
        {true, false, "Braille", kBraille},  {true, true, "blocks", kBlocks},
        {true, false, "dots", kBlocks},      {false, false, "block", kBraille},
        {false, false, " blocks", kBraille},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomGlyphsFor({.Windows = c.Windows, .WindowsTerminal = c.WindowsTerminal,
                                 .Override = c.Override}),
                  c.Expected)
            << c.Windows << " " << c.WindowsTerminal << " \"" << c.Override << "\"";
    }
}
