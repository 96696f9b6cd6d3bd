#include "encode/tape_payloads.h"

#include "core/number_text.h"

namespace {

std::string AddressHex(uint16_t address) {
    return ByteToHex(static_cast<uint8_t>(address >> 8)) +
           ByteToHex(static_cast<uint8_t>(address & 0xFF)) + "h";
}

uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

void TextPayload::Put(uint8_t byte) {
    static_assert(cassette::kTextBlockSize == 256);
    if (BlockCounter == 0) Signal.OpenDataBlock();
    Signal.WriteTapeByte(byte);
    ++BlockCounter;
    Started = true;
}

void TextPayload::Finish() {
    // An empty text (a container may hold one) still gets a block, of end marks only.
    if (!Started) Signal.OpenDataBlock();
    if (BlockCounter != 0 || !Started) {
        for (int i = BlockCounter; i < cassette::kTextBlockSize; ++i) {
            Signal.WriteTapeByte(cassette::kEndOfText);
        }
    }
    Signal.WriteTapeByte(cassette::kEndOfText);
}

std::optional<BinaryAddresses> DiskBinaryAddresses(std::span<const uint8_t> head, uint64_t size) {
    if (size <= kDiskBinaryHeaderSize || head.size() < kDiskBinaryHeaderSize ||
        head[0] != kDiskBinaryMark) {
        return std::nullopt;
    }
    BinaryAddresses addresses{WordAt(head, 1), WordAt(head, 3), WordAt(head, 5)};
    if (addresses.End < addresses.Start ||
        size - kDiskBinaryHeaderSize != uint64_t(addresses.End) - addresses.Start + 1) {
        return std::nullopt;
    }
    return addresses;
}

void OpenBinaryBlock(SignalWriter& signal, const BinaryAddresses& addresses) {
    signal.OpenDataBlock();
    signal.WriteAddress(addresses.Start);
    signal.WriteAddress(addresses.End);
    signal.WriteAddress(addresses.Exec);
}

std::string LoadRunLine(const BinaryAddresses& addresses) {
    if (addresses.Start == addresses.Exec) {
        return "Set load&run addres to " + AddressHex(addresses.Start);
    }
    return "Set load addres to " + AddressHex(addresses.Start) + ", run addres to " +
           AddressHex(addresses.Exec);
}
