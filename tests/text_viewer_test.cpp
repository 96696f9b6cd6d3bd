// The text viewer: a file's bytes as lines, drawn through code page 866 in a window on the
// in-memory screen, scrolling by keys both ways.
#include "app/text_viewer.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/converter_app.h"
#include "core/files.h"
#include "geometry_printers.h"
#include "tv/desktop.h"
#include "program_script.h"
#include "test_support.h"
#include "tv/memory_screen.h"

namespace {

TEST(TextLines, LineEndsTabsAndTheEndOfFileMark) {
    struct Case {
        std::string Bytes;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"", {}},
        {"10 PRINT\r\n20 END\r\n\x1A", {"10 PRINT", "20 END"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\n", {"a", ""}},
        {"\t1\tab\t", {"        1       ab      "}},
        {"\x1A", {}},
        {"x\x1Ay\x1A", {"x\x1Ay"}},  // only the last one ends the file
        {std::string("\x01\x8F\xFF\0", 4), {std::string("\x01\x8F\xFF\0", 4)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextLines({reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size()}),
                  c.Lines)
            << testing::PrintToString(c.Bytes);
    }
}

class TextViewerTest : public TempDirTest {
protected:
    void TearDown() override {
        App.reset();
        Screen.reset();
        TempDirTest::TearDown();
    }
    TTextViewer* Open(const std::string& name) {
        Screen = std::make_unique<TMemoryScreen>(TPoint{80, 25});
        App = std::make_unique<TConverterApp>(*Screen);
        auto* viewer = new TTextViewer(App->DeskTop->GetExtent(), name);
        App->InsertWindow(viewer);
        return viewer;
    }
    // Row y of the view, from its first column, without trailing blanks.
    std::string Shown(int y) const {
        std::string row = Screen->Text(1, 2 + y, 78);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    std::unique_ptr<TMemoryScreen> Screen;
    std::unique_ptr<TConverterApp> App;
    FreshCommandSet Commands;
};

TEST_F(TextViewerTest, ShowsTheBytesThroughTheCodePageAndScrolls) {
    // 40 lines in code page 866, the first one longer than the window.
    std::string text = "\x8F\xE0\xA8\xA2\xA5\xE2 \x01 " + std::string(100, '-') + "|end\r\n";
    for (int i = 2; i <= 40; ++i) text += std::to_string(i) + " PRINT\r\n";
    const std::string name = Path("01-GAME.BAS");
    WriteFileText(name, text + "\x1A");
    TTextViewer* viewer = Open(name);
    EXPECT_FALSE(RunUntilScriptEnds(*App));
    EXPECT_EQ(viewer->Title, name);
    EXPECT_TRUE(Screen->Shows(name));
    EXPECT_EQ(Shown(0), "Привет ☺ " + std::string(69, '-'));
    EXPECT_EQ(Shown(1), "2 PRINT");
    EXPECT_EQ(Shown(20), "21 PRINT");
    EXPECT_EQ(viewer->View->Limit, (TPoint{113, 40}));  // in bytes, as many as cells
    EXPECT_EQ(Screen->Attr(1, 2), ColorsAround(viewer->View).Interior);

    Screen->PushKeys({kbDown, kbDown});
    EXPECT_FALSE(RunUntilScriptEnds(*App));
    EXPECT_EQ(Shown(0), "3 PRINT");
    Screen->PushKeys({kbPgDn, kbPgDn, kbPgDn});
    EXPECT_FALSE(RunUntilScriptEnds(*App));
    EXPECT_EQ(Shown(20), "40 PRINT");  // no further than the last line
    Screen->PushKeys({kbCtrlPgUp});
    EXPECT_FALSE(RunUntilScriptEnds(*App));
    EXPECT_EQ(Shown(0).substr(0, 12), "Привет");
    for (int i = 0; i < 40; ++i) Screen->PushKey(kbRight);
    EXPECT_FALSE(RunUntilScriptEnds(*App));
    EXPECT_EQ(Shown(0), std::string(74, '-') + "|end");  // no further than its end
}

TEST_F(TextViewerTest, AFileThatCannotBeReadThrows) {
    Screen = std::make_unique<TMemoryScreen>(TPoint{80, 25});
    App = std::make_unique<TConverterApp>(*Screen);
    EXPECT_THROW(TTextViewer(App->DeskTop->GetExtent(), Path("none.txt")), FileError);
    EXPECT_THROW(TTextViewer(App->DeskTop->GetExtent(), Dir), FileError);
}

}  // namespace
