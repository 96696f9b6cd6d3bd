// What a data block's layout vouches for: a text's blocks of 256 bytes, a BASIC image's links
// from line to line up to its zero end link, machine code's addresses that give its length.
// A frame lost or gained in a block shows there, and so does a block of another kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "container/tape.h"

// How a BASIC image's links lead: each link is the address of the next line, and a line ends
// with a zero byte, so from the first link on the lines chain up to the zero end link. The
// first line's end places the text, so a frame lost or gained in it does not show.
struct BasicLinks {
    // The lines chained: the first (whose link places the text) and each after it whose
    // link led to a line's start.
    size_t Lines = 0;
    std::optional<size_t> EndLink;   // the zero end link's offset, when the chain reaches it
    // Without an end link: the offset of the line whose link leads nowhere, or of the line
    // that the image ends inside (Cut).
    size_t Broken = 0;
    size_t Previous = 0;  // the line ahead of that one
    bool Cut = false;
};
BasicLinks FollowBasicLinks(std::span<const uint8_t> image);

// Whether a block may be the data block of a header of `kind`: its layout is that kind's (a
// reading of it that lost or gained a few frames, or was cut, among them), or no other kind's.
bool MayBeDataOf(TapeFileKind kind, std::span<const uint8_t> block);
