// Print-through: the layer of tape wound over a block copies it faintly onto its neighbour, so
// a decoder reads a quiet echo of a block a fraction of a second before or after it. An echo
// is no block of the tape; it is passed over and counted.
#pragma once

#include <vector>

#include "rescue/rescued_tape.h"
#include "rescue/take_alignment.h"

// Takes out of `blocks` every echo of the block next to it and says how many there were.
PrintThrough PassOverEchoes(std::vector<MergedBlock>& blocks);
