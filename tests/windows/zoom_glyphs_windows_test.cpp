// The Windows build reads its own environment for the frame zoom's characters: half blocks in
// the classic console, Braille in Windows Terminal, TAPIREX_ZOOM above both.
#include "app/zoom_glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets or (with "") removes a variable for one test, and puts back what it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : Name(name) {
        const char* old = std::getenv(name);
        Had = old != nullptr;
        if (Had) Old = old;
        _putenv_s(name, value);
    }
    ~ScopedVariable() { _putenv_s(Name, Had ? Old.c_str() : ""); }

private:
    const char* Name;
    bool Had = false;
    std::string Old;
};

}  // namespace

TEST(ZoomGlyphsWindows, TheConsoleAndItsVariablesChoose) {
    struct Case {
        const char* Session;
        const char* Zoom;
        TZoomGlyphs Expected;
    };
    const Case cases[] = {
        {"", "", TZoomGlyphs::HalfBlocks},
        {"0b7d5c2e-2a4f-4d3e-9b1a-6f0e8c1d2a3b", "", TZoomGlyphs::Braille},
        {"", "braille", TZoomGlyphs::Braille},
        {"0b7d5c2e-2a4f-4d3e-9b1a-6f0e8c1d2a3b", "blocks", TZoomGlyphs::HalfBlocks},
    };
    for (const Case& c : cases) {
        const ScopedVariable session("WT_SESSION", c.Session);
        const ScopedVariable zoom("TAPIREX_ZOOM", c.Zoom);
        EXPECT_EQ(ZoomGlyphsHere(), c.Expected) << "\"" << c.Session << "\" \"" << c.Zoom << "\"";
    }
}
