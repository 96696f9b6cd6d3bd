#include <array>

#include "text/cp866.h"
#include "core/step_frame.h"
#include "format/cassette.h"
#include "encode/encoder_run.h"
#include "encode/encoders.h"
#include "encode/tape_payloads.h"

namespace {

// One data block: start, end and execution address, low byte first, then the image.
void WriteBinaryPayload(InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
    // The encoder run has refused sizes that do not fit the 16-bit end address.
    BinaryAddresses addresses;
    addresses.End = static_cast<uint16_t>(cassette::kBinaryLoadAddress + source.Size() - 1);
    OpenBinaryBlock(signal, addresses);
    ForEachSourceByte(source, progress, [&](uint8_t byte) { signal.WriteTapeByte(byte); });
}

struct DiskLayout {
    BinaryAddresses Addresses;
    uint64_t Size = 0;
};

// The addresses of a source in the MSX disk layout, read ahead of the run. A source that
// cannot be read here is none; the run then fails on it with the reason.
std::optional<DiskLayout> DiskLayoutOf(const std::string& sourceName) {
    try {
        InputFile source(sourceName);
        std::array<uint8_t, kDiskBinaryHeaderSize> head{};
        size_t got = source.Read(head.data(), head.size());
        auto addresses = DiskBinaryAddresses(std::span(head).first(got), source.Size());
        if (!addresses) return std::nullopt;
        return DiskLayout{*addresses, source.Size()};
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace

const EncoderRecipe kBinaryRecipe{"binary file", "\",B[,R]", "Set load&run addres to 9000h",
                                      "Convert binary file", cassette::kTypeBinary,
                                      cassette::kBinaryMaxSize, WriteBinaryPayload};

bool RunBinaryEncoder(std::string_view sourceName, StepNames& names, StepReport& report,
                      const RecordingTarget& target) {
    const std::optional<DiskLayout> layout = DiskLayoutOf(std::string(sourceName));
    if (!layout) return RunEncoder(kBinaryRecipe, sourceName, names, report, target);

    // The header's addresses go to tape, the bytes behind the header follow them.
    const std::string loadRunLine = LoadRunLine(layout->Addresses);
    EncoderRecipe recipe = kBinaryRecipe;
    recipe.ExtraLine = loadRunLine;
    recipe.MaxSize = 0;  // the header's addresses hold the bytes
    recipe.Refuse = [&](const InputFile& source) -> std::string {
        if (source.Size() == layout->Size) return {};
        return "Cannot convert " + FileNameToText(source.Name()) +
               ": it changed while it was being read";
    };
    recipe.WritePayload = [&](InputFile& source, SignalWriter& signal, ProgressMeter& progress) {
        std::array<uint8_t, kDiskBinaryHeaderSize> header{};
        if (source.Read(header.data(), header.size()) != header.size()) {
            throw StepFailure{"Cannot convert " + FileNameToText(source.Name()) +
                              ": it changed while it was being read"};
        }
        OpenBinaryBlock(signal, layout->Addresses);
        ForEachSourceByte(source, progress, [&](uint8_t byte) { signal.WriteTapeByte(byte); });
    };
    return RunEncoder(recipe, sourceName, names, report, target);
}

bool EncodeBinaryFile(std::string_view sourceName, StepNames& names, StepReport& report) {
    return RunBinaryEncoder(sourceName, names, report, {});
}
