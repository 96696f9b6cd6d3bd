// A damaged spot seen closely: the signal around its frame as the decoder saw it, drawn in
// Braille dots or half blocks (zoom_glyphs), its half-waves numbered, its eleven cells with
// the bit each one read and the reading's strength, the doubtful ones in red, and the byte
// it gave.
#pragma once

#include <cstddef>

#include "app/tape_page.h"
#include "app/zoom_glyphs.h"
#include "rescue/frame_runs.h"
#include "rescue/rescued_tape.h"

// The rows under the waveform: the half-waves' numbers (two rows), the cells, their bits
// and their readings, and the keys.
inline constexpr int kRowsUnderWaveform = 6;

// File `number` counts from 1; `frame` is the frame of the spot shown (an index into the
// file's Damage, kept within the spot). A frame whose waveform was not kept says so in one
// line.
void DrawFrameZoom(TPage& page, const RescuedFile& file, size_t number, const DamageSpot& spot,
                   size_t frame, TZoomGlyphs glyphs, const TTapeColors& colors);
