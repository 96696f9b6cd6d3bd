// WAV files made byte by byte for the Windows build's audio tests, and a fixture that reads
// them back as the steps do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/recording_source.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}
inline void Put16(Bytes& bytes, uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
inline void PutTag(Bytes& bytes, const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }

// A WAV file: the format chunk of `formatTag` (extensible with that subformat when asked),
// then the data chunk, whose length may claim more than it holds.
inline Bytes Wave(uint16_t formatTag, int channels, int rate, int sampleBytes,
                  const Bytes& samples, bool extensible = false, uint32_t claimedData = 0) {
    Bytes fmt;
    Put16(fmt, extensible ? 0xFFFE : formatTag);
    Put16(fmt, uint16_t(channels));
    Put32(fmt, uint32_t(rate));
    Put32(fmt, uint32_t(rate * channels * sampleBytes));
    Put16(fmt, uint16_t(channels * sampleBytes));
    Put16(fmt, uint16_t(8 * sampleBytes));
    if (extensible) {
        Put16(fmt, 22);
        Put16(fmt, uint16_t(8 * sampleBytes));
        Put32(fmt, channels == 1 ? 0x4 : 0x3);
        Put32(fmt, formatTag);
        const uint8_t tail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), std::begin(tail), std::end(tail));
    }
    Bytes wave;
    PutTag(wave, "RIFF");
    Put32(wave, uint32_t(4 + 8 + fmt.size() + 8 + samples.size()));
    PutTag(wave, "WAVE");
    PutTag(wave, "fmt ");
    Put32(wave, uint32_t(fmt.size()));
    wave.insert(wave.end(), fmt.begin(), fmt.end());
    PutTag(wave, "data");
    Put32(wave, claimedData ? claimedData : uint32_t(samples.size()));
    wave.insert(wave.end(), samples.begin(), samples.end());
    return wave;
}

class WindowsAudioTest : public TempDirTest {
protected:
    std::vector<int16_t> ReadAll(const std::string& name, ChannelChoice choice,
                                 std::string* format = nullptr, std::string* channel = nullptr,
                                 bool* cutShort = nullptr) {
        RecordingSource source(Path(name), choice);
        if (format) *format = source.FormatText();
        if (channel) *channel = source.ChannelText();
        std::vector<int16_t> samples;
        for (auto block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
            samples.insert(samples.end(), block.begin(), block.end());
        }
        EXPECT_EQ(source.Position(), source.Frames());
        if (cutShort) *cutShort = source.CutShort();
        return samples;
    }
    std::string Refusal(const std::string& name) {
        try {
            RecordingSource source(Path(name), ChannelChoice::Strongest);
        } catch (const StepFailure& failure) {
            return failure.Text;
        } catch (const FileError& error) {
            return error.what();
        }
        return "no refusal";
    }
};
