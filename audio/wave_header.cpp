#include "audio/wave_header.h"

#include <string_view>

namespace {

// PCM, 16 bits, one channel (the "fmt " chunk of the RIFF WAVE format).
constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr uint32_t kFormatChunkSize = 16;
// RF64's ds64 chunk: the RIFF size, the data size and the sample count in 64 bits, and an
// empty table of further chunks' sizes (EBU Tech 3306).
constexpr uint32_t kDs64ChunkSize = 28;
// What RF64 puts in a 32-bit size that its ds64 chunk holds instead.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
// The RIFF size counts the file's bytes behind its first 8.
constexpr uint64_t kRiffHeaderBytes = 8;
// RIFF and WAVE (12 bytes), the format chunk (24), the data chunk's header (8); RF64 adds
// the ds64 chunk (36).
constexpr uint64_t kPlainHeaderBytes = 44;
constexpr uint64_t kRf64HeaderBytes = kPlainHeaderBytes + 8 + kDs64ChunkSize;

uint64_t RiffSize(uint64_t headerBytes, uint64_t dataBytes) {
    return headerBytes - kRiffHeaderBytes + dataBytes + (dataBytes & 1);  // a pad byte
}

class HeaderBytes {
public:
    void Id(std::string_view id) { Bytes.insert(Bytes.end(), id.begin(), id.end()); }
    void Word(uint64_t value, int size) {
        for (int i = 0; i < size; ++i) Bytes.push_back(uint8_t(value >> (8 * i)));
    }
    std::vector<uint8_t> Bytes;
};

}  // namespace

WaveLayout WaveLayoutFor(uint64_t dataBytes) {
    return RiffSize(kPlainHeaderBytes, dataBytes) <= UINT32_MAX ? WaveLayout::Riff : WaveLayout::Rf64;
}

std::vector<uint8_t> WaveHeader(WaveLayout layout, uint64_t dataBytes, int sampleRate) {
    const bool rf64 = layout == WaveLayout::Rf64;
    const uint64_t riffSize = RiffSize(rf64 ? kRf64HeaderBytes : kPlainHeaderBytes, dataBytes);
    HeaderBytes header;
    header.Id(rf64 ? "RF64" : "RIFF");
    header.Word(rf64 ? kSizeInDs64 : riffSize, 4);
    header.Id("WAVE");
    if (rf64) {
        header.Id("ds64");
        header.Word(kDs64ChunkSize, 4);
        header.Word(riffSize, 8);
        header.Word(dataBytes, 8);
        header.Word(dataBytes / kBlockAlign, 8);
        header.Word(0, 4);
    }
    header.Id("fmt ");
    header.Word(kFormatChunkSize, 4);
    header.Word(kPcmFormat, 2);
    header.Word(kChannels, 2);
    header.Word(uint32_t(sampleRate), 4);
    header.Word(uint32_t(sampleRate) * kBlockAlign, 4);
    header.Word(kBlockAlign, 2);
    header.Word(kBitsPerSample, 2);
    header.Id("data");
    header.Word(rf64 ? kSizeInDs64 : dataBytes, 4);
    return std::move(header.Bytes);
}
