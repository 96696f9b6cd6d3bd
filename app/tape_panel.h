// The file under the tape view's cursor: what it is and where, its bit rate, its level and
// signal-to-noise ratio, and the histogram of its half-waves' lengths with the peaks found
// and the lengths that the decoder told the bits by.
#pragma once

#include <cstddef>

#include "app/tape_page.h"
#include "app/tape_view.h"

// Draws into rows `top` to `bottom` (included) of the page: the tape's file as the take shown
// read it.
void DrawFilePanel(TPage& page, int top, int bottom, const RescueOutcome& tape,
                   const TTakeFile& shown, const TTapeColors& colors);
