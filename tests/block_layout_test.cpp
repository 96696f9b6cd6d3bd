// What a data block's layout vouches for: a BASIC image's links from line to line, and which
// kinds' data a block may be.
#include <gtest/gtest.h>

#include "rescue/block_layout.h"
#include "format/cassette.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// "10 PRINT 1", "20 PRINT 22" and "30 END" linked from 8001h, then the end link and the
// tape's zeros.
Bytes ThreeLines() {
    return {0x09, 0x80, 0x0A, 0x00, 0x91, ' ', '1', 0x00,       // 8001h: 10 PRINT 1
            0x12, 0x80, 0x14, 0x00, 0x91, ' ', '2', '2', 0x00,  // 8009h: 20 PRINT 22
            0x18, 0x80, 0x1E, 0x00, 0x81, 0x00,                 // 8012h: 30 END
            0x00, 0x00, 0x00, 0x00, 0x00};                      // 8018h: the end link
}

TEST(BlockLayout, BasicLinksLeadFromLineToLineToTheEndLink) {
    struct Case {
        std::string What;
        Bytes Image;
        std::optional<size_t> EndLink;
        bool Cut;
        size_t Broken;
    };
    Bytes lost = ThreeLines();
    lost.erase(lost.begin() + 13);  // a frame of the second line lost
    Bytes gained = ThreeLines();
    gained.insert(gained.begin() + 19, 0x55);  // one more in the third
    const Bytes whole = ThreeLines();
    const Case cases[] = {
        {"whole", whole, 23, false, 0},
        {"no program at all", {0x00, 0x00}, 0, false, 0},
        {"cut inside its second line", Bytes(whole.begin(), whole.begin() + 11), {}, true, 8},
        {"cut before the end link", Bytes(whole.begin(), whole.begin() + 24), {}, true, 23},
        {"a frame lost in its second line", lost, {}, false, 8},
        {"a frame gained in its third", gained, {}, false, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const BasicLinks links = FollowBasicLinks(c.Image);
        EXPECT_EQ(links.EndLink, c.EndLink);
        EXPECT_EQ(links.Cut, c.Cut);
        if (!c.EndLink) {
            EXPECT_EQ(links.Broken, c.Broken);
        }
    }
}

// A block is turned away from a header only when its layout is another kind's and not the
// header's: a text block of 256 bytes from a BASIC header, machine code from a text's.
TEST(BlockLayout, ABlockMayBeTheDataOfAHeaderUnlessItIsLaidOutAsAnotherKinds) {
    const Bytes text(cassette::kTextBlockSize, 't');
    const Bytes code = {0x00, 0x90, 0x03, 0x90, 0x00, 0x90, 0xC9, 0x00, 0x01, 0x02};
    const Bytes odd = PatternBytes(40);  // no kind's layout
    struct Case {
        TapeFileKind Kind;
        Bytes Block;
        bool May;
    };
    const Case cases[] = {
        {TapeFileKind::Basic, ThreeLines(), true},  {TapeFileKind::Basic, text, false},
        {TapeFileKind::Basic, code, false},       {TapeFileKind::Basic, odd, true},
        {TapeFileKind::Text, text, true},         {TapeFileKind::Text, ThreeLines(), false},
        {TapeFileKind::Text, code, false},        {TapeFileKind::Binary, code, true},
        {TapeFileKind::Binary, text, false},      {TapeFileKind::Text, Bytes(200, 't'), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayBeDataOf(c.Kind, c.Block), c.May)
            << KindText(c.Kind) << " with " << c.Block.size() << " bytes";
    }
}

}  // namespace
