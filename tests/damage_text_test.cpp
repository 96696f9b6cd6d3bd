// The words for what a rescued tape lacks: where frames stand, what is wrong with a frame, and
// the count of damaged files and mended frames that the log's and the report's lines share.
#include "rescue/damage_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Offsets count from the file's first data byte, so what stands before the data is negative. A
// text has its 16 header bytes at -16 to -1, so -6 is header byte 10. Machine code has six address
// bytes in between, at -6 to -1, which moves its header to -22 to -7; there -4 is address byte 2.
TEST(DamageText, FramesAreNamedByTheirPartOfTheFile) {
    struct Case {
        TapeFileKind Kind;
        int64_t First, Last;
        std::string Text;
    };
    const Case cases[] = {
        {TapeFileKind::Basic, 0, 0, "byte 0"},
        {TapeFileKind::Basic, 12, 14, "bytes 12 to 14"},
        {TapeFileKind::Text, -16, -16, "header byte 0"},
        {TapeFileKind::Text, -6, -1, "header bytes 10 to 15"},
        {TapeFileKind::Binary, -22, -7, "header bytes 0 to 15"},
        {TapeFileKind::Binary, -6, -6, "address byte 0"},
        {TapeFileKind::Binary, -4, -1, "address bytes 2 to 5"},
        {TapeFileKind::Binary, 0, 255, "bytes 0 to 255"},
        {TapeFileKind::Custom, 3, 3, "byte 3"},
    };
    for (const Case& c : cases) {
        RescuedFile file;
        // Only the kind is set. The file holds no data, yet bytes 0 to 255 are expected to be
        // named, so the words must not depend on the data's size.
        file.File.Kind = c.Kind;
        EXPECT_EQ(FramesPlaceText(file, c.First, c.Last), c.Text);
        // A range of one frame must read the same as that frame named alone, in the singular.
        if (c.First == c.Last) {
            EXPECT_EQ(FramePlaceText(file, c.First), c.Text);
        }
    }
}

TEST(DamageText, EachKindOfDamageHasItsWords) {
    EXPECT_EQ(DamageKindText(FrameDamageKind::BadStartBit), "bad start bit");
    EXPECT_EQ(DamageKindText(FrameDamageKind::BadStopBit), "bad stop bit");
    EXPECT_EQ(DamageKindText(FrameDamageKind::UnclearBit), "a bit that could not be told");
    EXPECT_EQ(DamageKindText(FrameDamageKind::Dropout), "cut by a dropout");
    EXPECT_EQ(DamageKindText(FrameDamageKind::WeakCell), "a cell lost in noise");
    EXPECT_EQ(DamageKindText(FrameDamageKind::OutOfStep), "out of step after a dropout");
}

// A file whose header has no data counts as damaged, without a damaged frame.
TEST(DamageText, TheTotalsOfTheFilesInWords) {
    // Only the number of entries matters here, so the damaged and mended frames keep their default
    // values.
    auto file = [](size_t damaged, size_t mended, bool noData = false) {
        RescuedFile rescued;
        rescued.Damage.resize(damaged);
        rescued.Mended.resize(mended);
        rescued.NoData = noData;
        return rescued;
    };
    struct Case {
        std::vector<RescuedFile> Files;
        std::string Within;
        std::string Text;
    };
    // Within belongs inside the brackets after the frame count, and is dropped when no file is
    // damaged. In the fifth case 2 + 1 frames in two files give 3 damaged, and 3 + 1 give 4
    // mended; a file with only mended frames is not counted as damaged.
    const std::vector<Case> cases = {
        {{}, "", "none damaged"},
        {{file(0, 0), file(0, 0)}, " in 7 spots", "none damaged"},
        {{file(0, 1)}, "", "none damaged; 1 frame mended from other takes"},
        {{file(1, 0), file(0, 0)}, "", "1 of them damaged (1 frame)"},
        {{file(2, 3), file(1, 1), file(0, 0)}, " in 2 damaged spots",
         "2 of them damaged (3 frames in 2 damaged spots); 4 frames mended from other takes"},
        {{file(0, 0, true), file(0, 2)}, "",
         "1 of them damaged (0 frames); 2 frames mended from other takes"},
    };
    for (const Case& c : cases) {
        const DamageTotals totals = DamageTotalsOf(c.Files);
        // The two texts are joined with nothing between them, so the "; " has to come from
        // MendedFramesText, which must be empty when no frame was mended.
        EXPECT_EQ(DamagedFilesText(totals, c.Within) + MendedFramesText(totals), c.Text);
    }
}

}  // namespace
