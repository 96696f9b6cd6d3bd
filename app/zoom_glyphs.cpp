/*
 * Settles on Braille or half blocks from an override and the kind of console, and makes the canvas
 * that draws in the given choice.
 */
#include "app/zoom_glyphs.h"

#include <string>

#include "app/braille_canvas.h"
#include "app/half_block_canvas.h"
#include "text/case_fold.h"

TZoomGlyphs ZoomGlyphsFor(const TZoomEnvironment& environment) {
    // Raised to upper case first, so that "Blocks" matches too; an empty override falls through to
    // the console's kind.
    const std::string choice = UpperAsciiText(environment.Override);
    if (choice == "BLOCKS") return TZoomGlyphs::HalfBlocks;
    if (choice == "BRAILLE") return TZoomGlyphs::Braille;
    return environment.Windows && !environment.WindowsTerminal ? TZoomGlyphs::HalfBlocks
                                                                : TZoomGlyphs::Braille;
}

std::unique_ptr<TDotCanvas> ZoomCanvas(TZoomGlyphs glyphs, int columns, int rows) {
    if (glyphs == TZoomGlyphs::HalfBlocks) return std::make_unique<THalfBlockCanvas>(columns, rows);
    return std::make_unique<TBrailleCanvas>(columns, rows);
}
