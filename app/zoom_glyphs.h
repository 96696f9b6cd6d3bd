// The characters the frame zoom is drawn in, chosen by what the screen can show: Braille
// dots where its font has them, half blocks where it does not (the classic Windows console,
// whose fonts show a box for each Braille character). TAPIREX_ZOOM=blocks or =braille in the
// environment chooses either on any system.
#pragma once

#include <memory>
#include <string_view>

#include "app/dot_canvas.h"

enum class TZoomGlyphs { Braille, HalfBlocks };

// What the choice depends on.
struct TZoomEnvironment {
    bool Windows = false;          // the program runs on a Windows console
    bool WindowsTerminal = false;  // WT_SESSION is set: Windows Terminal, whose font has Braille
    std::string_view Override;     // TAPIREX_ZOOM, empty when unset
};

// TAPIREX_ZOOM "blocks" or "braille" in any letter case wins; another value is not heeded.
// Otherwise half blocks on a Windows console outside Windows Terminal, Braille elsewhere.
TZoomGlyphs ZoomGlyphsFor(const TZoomEnvironment& environment);

// The choice for this program's own environment (zoom_glyphs_posix, zoom_glyphs_windows).
TZoomGlyphs ZoomGlyphsHere();

// An empty canvas of `columns` x `rows` cells drawn in those characters.
std::unique_ptr<TDotCanvas> ZoomCanvas(TZoomGlyphs glyphs, int columns, int rows);
