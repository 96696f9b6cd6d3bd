// The files of a rescued tape put together from any blocks that the rescue decoders of a few
// takes could give: lengths, bytes, damage anywhere (also past a block's end) and any times.
// Every file must come out whole, its damage at places inside the file's frames (each place
// once), and the containers must take every file that has data.
#include <array>
#include <cstdlib>
#include <vector>

#include "container/cas_container.h"
#include "container/tsx_container.h"
#include "rescue/damage_text.h"
#include "rescue/rescued_tape.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    bool More() const { return At < Size; }
    uint8_t Byte() { return At < Size ? Data[At++] : 0; }

private:
    const uint8_t* Data;
    size_t Size;
    size_t At = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    std::vector<Take> takes(1 + in.Byte() % 3);
    double time = 0;
    while (in.More()) {
        Take& take = takes[in.Byte() % takes.size()];
        RescuedBlock& block = take.Blocks.emplace_back();
        // A header of a known kind now and then, so that files of every kind are made.
        const uint8_t shape = in.Byte();
        size_t length = in.Byte() | size_t(shape & 0x03) << 8;
        constexpr std::array<uint8_t, 3> kTypes = {0xD3, 0xEA, 0xD0};
        if (shape & 0x04) block.Bytes.assign(10, kTypes[shape % 3]);
        while (block.Bytes.size() < length && in.More()) block.Bytes.push_back(in.Byte());
        block.LeaderSeconds = in.Byte() / 16.0;
        block.Start = time + block.LeaderSeconds;
        block.Baud = 900 + in.Byte() * 10;
        block.End = block.Start + double(block.Bytes.size()) * 11 / block.Baud;
        time = block.End + in.Byte() / 32.0;
        for (uint8_t count = in.Byte() % 8; count > 0; --count) {
            FrameDamage damage;
            damage.Offset = in.Byte() % (block.Bytes.size() + 2);
            damage.Kind = FrameDamageKind(in.Byte() % 4);
            damage.Time = block.Start;
            if (!block.Damage.empty() && block.Damage.back().Offset >= damage.Offset) continue;
            block.Damage.push_back(damage);
        }
    }
    std::vector<RescuedFile> files = RescueFiles(takes);
    TapeContents tape;
    for (const RescuedFile& file : files) {
        for (const FrameDamageAt& damage : file.Damage) {
            if (damage.Take >= takes.size() || damage.Offset < -22) std::abort();
            // Only the file's own frames: its data, and a text's or program's cut after it; a
            // file without data lacks it from its first byte on.
            const auto end = int64_t(file.NoData ? 0 : file.File.Data.size());
            if (damage.Offset > end) std::abort();
            (void)FramePlaceText(file, damage.Offset);
        }
        for (size_t i = 1; i < file.Damage.size(); ++i) {
            if (file.Damage[i].Offset <= file.Damage[i - 1].Offset) std::abort();
        }
        for (const MendedFrame& frame : file.Mended) {
            if (frame.From >= takes.size()) std::abort();
        }
        const TapeFile& tapeFile = file.File;
        if (tapeFile.Kind == TapeFileKind::Binary && !file.NoData &&
            tapeFile.Data.size() != size_t(tapeFile.End) - tapeFile.Start + 1) {
            std::abort();
        }
        if (!file.NoData) tape.Files.push_back(tapeFile);
    }
    std::vector<std::string> warnings;
    WriteCas(tape);
    WriteTimedTsx(tape, 1200);
    return 0;
}
