#include "rescue/block_layout.h"

#include <algorithm>

#include "format/cassette.h"

namespace {

// A BASIC line's link and number, at most 255 bytes of body (as the interpreters' line
// buffer holds them) and the zero that ends it.
constexpr size_t kMostLineBytes = 4 + 255 + 1;

// Frames that a text block may lack or hold beyond its 256 (+1) and still be one: a short
// hole loses a few, noise read as a frame gains one or two.
constexpr size_t kMostFramesGained = 8;

// Frames that machine code's block may hold beyond its addresses' length: the encoders and
// the MSX write none, a trailing frame or two is noise read past its end.
constexpr size_t kMostBytesPastEnd = 8;

uint16_t Word(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The chain of links when the first line ends at `second`, which places the text.
BasicLinks FollowFrom(std::span<const uint8_t> image, size_t second) {
    const auto base = static_cast<uint16_t>(Word(image, 0) - second);
    BasicLinks links;
    size_t at = 0, next = second;
    for (;;) {
        ++links.Lines;
        links.Previous = at;
        at = next;
        if (at + 2 > image.size()) {
            links.Cut = true;
            links.Broken = at;
            return links;
        }
        const uint16_t link = Word(image, at);
        if (link == 0) {
            links.EndLink = at;
            return links;
        }
        next = static_cast<uint16_t>(link - base);
        if (next <= at + 4 || next - at > kMostLineBytes) break;
        if (next > image.size()) {
            links.Cut = true;
            links.Broken = at;
            return links;
        }
        if (image[next - 1] != 0) break;
    }
    links.Broken = at;
    return links;
}

}  // namespace

BasicLinks FollowBasicLinks(std::span<const uint8_t> image) {
    BasicLinks best;
    if (image.size() < 2) {
        best.Cut = true;
        return best;
    }
    if (Word(image, 0) == 0) {
        best.EndLink = 0;
        return best;
    }
    // The first line's end is a zero byte; a number's bytes may hold zeros too, so each zero
    // is tried as its end, and the chain over the most lines is the image's; of two as long,
    // the first (the zeros after an end link chain one line to it from anywhere).
    const size_t last = std::min(image.size(), kMostLineBytes);
    bool found = false;
    for (size_t second = 5; second <= last; ++second) {
        if (image[second - 1] != 0) continue;
        const BasicLinks links = FollowFrom(image, second);
        if (!found || links.Lines > best.Lines) {
            best = links;
            found = true;
        }
    }
    return best;
}

namespace {

// The kind whose layout a block has without a doubt: machine code's addresses give its
// length, BASIC's links chain over two lines to its end link or over three, a text block is
// 256 bytes long (the last one more) and holds no zero (a BASIC line ends with one).
std::optional<TapeFileKind> LayoutKindOf(std::span<const uint8_t> block) {
    if (block.size() > kBinaryAddressBytes) {
        const uint16_t start = Word(block, 0), end = Word(block, 2);
        if (end >= start && block.size() - kBinaryAddressBytes == size_t(end) - start + 1) {
            return TapeFileKind::Binary;
        }
    }
    const BasicLinks links = FollowBasicLinks(block);
    if ((links.EndLink && links.Lines > 1) || links.Lines > 2) return TapeFileKind::Basic;
    const bool textLength = block.size() == size_t(cassette::kTextBlockSize) ||
                            block.size() == size_t(cassette::kTextBlockSize) + 1;
    if (textLength && std::find(block.begin(), block.end(), 0) == block.end()) {
        return TapeFileKind::Text;
    }
    return std::nullopt;
}

// The looser test of a kind's own layout, for a reading that lost or gained frames.
bool FitsKind(TapeFileKind kind, std::span<const uint8_t> block) {
    switch (kind) {
        case TapeFileKind::Basic: {
            const BasicLinks links = FollowBasicLinks(block);
            return links.EndLink || links.Lines > 1;
        }
        case TapeFileKind::Text:
            return block.size() + kMostFramesGained >= size_t(cassette::kTextBlockSize) &&
                   block.size() <= cassette::kTextBlockSize + 1 + kMostFramesGained;
        case TapeFileKind::Binary: {
            if (block.size() < kBinaryAddressBytes) return true;  // cut in its addresses
            const uint16_t start = Word(block, 0), end = Word(block, 2);
            if (end < start) return false;
            // Shorter is cut; longer only by noise at its end.
            const size_t length = size_t(end) - start + 1;
            return block.size() - kBinaryAddressBytes <= length + kMostBytesPastEnd;
        }
        case TapeFileKind::Custom: break;
    }
    return true;
}

}  // namespace

bool MayBeDataOf(TapeFileKind kind, std::span<const uint8_t> block) {
    const std::optional<TapeFileKind> layout = LayoutKindOf(block);
    return !layout || *layout == kind || FitsKind(kind, block);
}
