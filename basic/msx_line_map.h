// Where an MSX BASIC program's lines lie in the machine's memory, so that a line pointer
// (the constant 0x0D, which RUN makes of a line number) lists as the number of its line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The text of a program in the memory of an MSX with 32 KiB or more; 16 KiB and 8 KiB
// machines keep it at 0xC001 and 0xE001.
inline constexpr uint16_t kMsxTextStart = 0x8001;
inline constexpr uint16_t kMsxTextStarts[] = {0x8001, 0xC001, 0xE001};

class MsxLineMap {
public:
    explicit MsxLineMap(uint16_t textStart = kMsxTextStart) : Start(textStart) {}

    uint16_t TextStart() const { return Start; }

    // A line at `textOffset` bytes from the start of the text (its link's first byte). Those
    // beyond the 64 KiB a pointer reaches are left out.
    void Add(uint32_t textOffset, uint16_t number);

    // The number of the line a pointer leads to. A pointer holds the address of the byte in
    // front of its line (the 0x00 that ends the line before, or the one before the text),
    // from which the interpreter goes on as at the end of a line. Nothing when no line
    // starts there.
    std::optional<uint16_t> LineAt(uint16_t pointer) const;

private:
    uint16_t Start;
    // By offset from the text start, the line's number plus one; 0 where no line starts. A
    // pointer reaches 64 KiB at most, and a program may be full of them.
    std::vector<uint32_t> Numbers;
};
