#include "app/zoom_glyphs.h"

#include <cstdlib>

// The terminal is always driven in UTF-8 (terminal_screen_posix), and its fonts have Braille.
TZoomGlyphs ZoomGlyphsHere() {
    const char* choice = std::getenv("TAPIREX_ZOOM");
    return ZoomGlyphsFor({.Windows = false, .WindowsTerminal = false,
                          .Override = choice ? choice : ""});
}
