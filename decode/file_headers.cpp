#include "decode/file_headers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/files.h"
#include "format/cassette.h"

namespace {

// Characters of a header block: its type bytes and name, a frame each.
constexpr size_t kHeaderChars =
    size_t(cassette::kTypeByteCount + cassette::kTapeNameLength) * cassette::kFrameBits;
// The '1's a leader must run to before a header is looked for: far above the ten of a frame
// (a 0xFF byte's data and stop bits), above the characters a failed look reads (so that no
// leader hides in them), and far below the shortest leader (1920 bits), so that one broken
// up by noise still counts.
constexpr uint64_t kLeaderOnes = 256;
static_assert(kLeaderOnes > kHeaderChars && kLeaderOnes * 4 < cassette::kShortLeaderBits);

bool IsKnownType(uint8_t type) {
    return type == cassette::kTypeBasic || type == cassette::kTypeText ||
           type == cassette::kTypeBinary;
}

// The characters of a header at the input's position, as ReadTapeByte reads its frames.
bool HeaderAhead(InputFile& input) {
    std::array<uint8_t, kHeaderChars> chars;
    if (input.Read(chars.data(), chars.size()) < chars.size()) return false;
    std::array<uint8_t, cassette::kTypeByteCount> types;
    for (size_t i = 0; i < types.size(); ++i) {
        const uint8_t* frame = &chars[i * cassette::kFrameBits];
        unsigned value = 0;
        for (int k = 0; k < 8; ++k) value |= unsigned(frame[1 + k] == '1') << k;
        types[i] = static_cast<uint8_t>(value);
    }
    return IsKnownType(types[0]) &&
           std::all_of(types.begin(), types.end(), [&](uint8_t type) { return type == types[0]; });
}

}  // namespace

uint64_t CountFileHeaders(const std::string& name, uint64_t from) {
    InputFile input(name);
    while (input.Position() < from) {
        auto chunk = input.Buffered();
        if (chunk.empty()) return 0;
        input.Skip(static_cast<size_t>(std::min<uint64_t>(chunk.size(), from - input.Position())));
    }
    uint64_t headers = 0;
    uint64_t ones = 0;  // the characters since the last '0': a leader's bits
    for (auto chunk = input.Buffered(); !chunk.empty(); chunk = input.Buffered()) {
        auto zero = static_cast<const uint8_t*>(std::memchr(chunk.data(), '0', chunk.size()));
        if (!zero) {
            ones += chunk.size();
            input.Skip(chunk.size());
            continue;
        }
        const auto run = size_t(zero - chunk.data());
        input.Skip(run);
        if (ones + run >= kLeaderOnes && HeaderAhead(input)) {
            ++headers;
        } else if (ones + run < kLeaderOnes) {
            input.Skip(1);
        }
        ones = 0;
    }
    return headers;
}
