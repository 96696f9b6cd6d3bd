#include "app/zoom_glyphs.h"

#include <cstdlib>

// Windows Terminal sets WT_SESSION in every shell it starts; the classic console sets nothing
// of its own, and its fonts (Consolas, Lucida Console, the raster fonts) lack Braille.
TZoomGlyphs ZoomGlyphsHere() {
    const char* choice = std::getenv("TAPIREX_ZOOM");
    const char* session = std::getenv("WT_SESSION");
    return ZoomGlyphsFor({.Windows = true, .WindowsTerminal = session && *session,
                          .Override = choice ? choice : ""});
}
